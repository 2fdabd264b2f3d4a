#pragma once

#include "platform/CCommandIds.h"
#include "app/CCommandTarget.h"
#include "output/CClipboardMimeData.h"

#include <QPointF>
#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>

class CCData;
class CPlexaDoc;
class QClipboard;
class QMimeData;

// Copy (57634), cut (57635), paste (57637) and copy whole canvas (32872).
// A copy puts a CClipboardMimeData of the cleaned-up copied drawing on the
// clipboard and keeps that drawing as the last copy; cut is a copy followed
// by deleting the selection as one undo step; paste reads the clipboard with
// CCDataGetter and inserts what it gives as one undo step. Copy and cut are
// enabled with a selection, paste when the clipboard offers something paste
// reads.
class CClipboardCommands : public CCommandTarget
{
public:
    enum : int {
        ID_EDIT_COPY = CCommandIds::ID_EDIT_COPY,
        ID_EDIT_CUT = CCommandIds::ID_EDIT_CUT,
        ID_EDIT_PASTE = CCommandIds::ID_EDIT_PASTE,
        ID_COPY_WHOLE_CANVAS = CCommandIds::ID_COPY_WHOLE_CANVAS,
    };

    // `clientSize`: the canvas window's client size in pixels, which the
    // paste point is taken from. `maxPixels`: the paste budget
    // ("BitmapPasteMaxPixels").
    CClipboardCommands(CPlexaDoc& doc, QClipboard& clipboard, std::function<QSize()> clientSize,
                       std::function<qint64()> maxPixels);
    // At exit: the picture file of the last copy is removed unless this
    // program still owns the clipboard (other programs may still paste it);
    // while it owns it, every format is rendered now, so that a clipboard
    // manager taking the clipboard over at exit stores all of them.
    ~CClipboardCommands() override;

    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CCmdUI& ui) override;

    void Copy(bool wholeCanvas);
    void Cut();
    void Paste();

    // The centre of the canvas rectangle cut to the window's client area
    // (taken as canvas units from (-0.5, -0.5)), or of the whole canvas
    // rectangle when they do not overlap.
    static QPointF PastePoint(const CCData& data, const QSize& clientSize);

    // The drawing of the last copy (null before the first one).
    const std::shared_ptr<const CCData>& LastCopy() const { return m_lastCopy; }

private:
    bool HasSelection() const;

    CPlexaDoc& m_doc;
    QClipboard& m_clipboard;
    std::function<QSize()> m_clientSize;
    std::function<qint64()> m_maxPixels;
    std::shared_ptr<const CCData> m_lastCopy;
    std::shared_ptr<CClipboardMimeData::CWrittenFile> m_written;
    // The data of the last copy while the clipboard holds it.
    QPointer<CClipboardMimeData> m_offered;
};
