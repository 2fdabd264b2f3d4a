#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class CProfile;

// Where the colour dialog opens. The place is kept as an offset from the
// main window's corner under "XColorDialog" ("Init", "X", "Y"), so the
// dialog follows the main window between sessions; the first time it opens
// at the top-right corner of the main window's client area.
struct CColorDialogPlacement
{
    bool init = false;   // a place was stored
    QPoint offset;       // dialog corner − main window corner, pixels

    static CColorDialogPlacement Load(const CProfile& profile);
    void Save(CProfile& profile) const;

    // The dialog's top-left corner for a dialog of `dialogSize`, a main
    // window whose corner is at `mainCorner` and whose client area is
    // `mainClient` (global coordinates). A stored place is used only when
    // the dialog's right edge lands at x ≥ 100, so it cannot hide off the left.
    QPoint Place(const QPoint& mainCorner, const QRect& mainClient, const QSize& dialogSize) const;
};

// The palette cells inside their frame: 16 columns and 3 rows one pixel
// apart, the cells as large as the frame allows, the row centred.
namespace CPaletteCellLayout {

constexpr int kColumns = 16;
constexpr int kRows = 3;

// Cell `index` (row-major) in a frame of `frame` client pixels.
QRect CellRect(int index, const QSize& frame);

} // namespace CPaletteCellLayout
