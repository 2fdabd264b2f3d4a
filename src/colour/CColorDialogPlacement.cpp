/*
 * Reads and writes the colour dialog's stored offset in one profile section and turns it into a
 * screen position, and lays out the palette cells as a grid inside their frame. Load fills the
 * struct, Place combines its offset with the main window's current geometry, and Save writes the
 * same three keys back.
 */
#include "CColorDialogPlacement.h"

#include "platform/CProfile.h"

#include <algorithm>

namespace {
const QString kSection = QStringLiteral("XColorDialog");
// The least x a stored place may give the dialog's right edge.
constexpr int kMinRightEdge = 100;
} // namespace

CColorDialogPlacement CColorDialogPlacement::Load(const CProfile& profile)
{
    CColorDialogPlacement placement;
    // Any non-zero Init counts as stored; missing keys read as 0, so a fresh profile gives no
    // stored place.
    placement.init = profile.GetInt(kSection, QStringLiteral("Init"), 0) != 0;
    placement.offset = QPoint(profile.GetInt(kSection, QStringLiteral("X"), 0),
                              profile.GetInt(kSection, QStringLiteral("Y"), 0));
    return placement;
}

void CColorDialogPlacement::Save(CProfile& profile) const
{
    profile.WriteInt(kSection, QStringLiteral("Init"), init ? 1 : 0);
    profile.WriteInt(kSection, QStringLiteral("X"), offset.x());
    profile.WriteInt(kSection, QStringLiteral("Y"), offset.y());
}

QPoint CColorDialogPlacement::Place(const QPoint& mainCorner, const QRect& mainClient, const QSize& dialogSize) const
{
    if (init) {
        const QPoint stored = mainCorner + offset;
        // Added in 64 bits so a large stored x plus the width cannot overflow int; e.g. x = −250
        // with width 300 gives a right edge at 50, below 100, so the fallback is used.
        if (qint64(stored.x()) + dialogSize.width() >= kMinRightEdge)
            return stored;
    }
    // Fallback: the dialog's right edge meets the client area's right edge, and its top meets the
    // client top.
    return QPoint(mainClient.left() + mainClient.width() - dialogSize.width(), mainClient.top());
}

namespace CPaletteCellLayout {

QRect CellRect(int index, const QSize& frame)
{
    // Each cell and its one-pixel gap share (frame + 1) / kColumns pixels; e.g. a 340-pixel frame
    // gives 341 / 16 = 21, so cells 20 wide.
    const int width = std::max(1, (frame.width() + 1) / kColumns - 1);
    const int height = std::max(1, (frame.height() + 1) / kRows - 1);
    // What the whole cells leave over is split between both sides.
    const int inset = std::max(0, ((frame.width() + 1) % kColumns - 2) / 2);
    const int column = index % kColumns;
    const int row = index / kColumns;
    return QRect(inset + column * (width + 1), row * (height + 1), width, height);
}

} // namespace CPaletteCellLayout
