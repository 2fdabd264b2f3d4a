// The canvas window as a drag source: a move of the selection that leaves the
// program's window turns into a system drag carrying a copy of the selected
// items, which other programs and other instances can drop. Dropped back onto
// this canvas, it is the move (or with Ctrl the copy) it began as.

#include "CPlexaCtrl.h"

#include "canvas/CCanvasDragOut.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "output/CCanvasRenderer.h"

#include <QDrag>
#include <QDropEvent>
#include <QPixmap>

bool CPlexaCtrl::StartDragOutIfLeft(const QPoint& global)
{
    if (!m_editor.CanDragOut() || !CCanvasDragOut::HasLeftWindow(*this, global))
        return false;

    const CCanvasEditor::CDragOutStart start = m_editor.BeginDragOut();
    RepaintWindowRect(ClientRect(), true, true);
    CCanvasItemMimeData* mime =
        CCanvasDragOut::MakeMimeData(*Data(), &m_doc, CClipboardMimeData::PrivateFileFolder());
    if (!mime)
        return true;
    m_ownDragOut = COwnDragOut{mime, start.pressCanvasPoint};

    // Qt deletes the drag object once exec has finished.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QImage picture = CCanvasRenderer(*mime->Drawing()).RenderToBitmap(false, false);
    if (!picture.isNull()) {
        const int side = CCanvasDragOut::kPreviewSide;
        const QImage preview = picture.width() > side || picture.height() > side
                                   ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                   : picture;
        drag->setPixmap(QPixmap::fromImage(preview));
        drag->setHotSpot(QPoint(preview.width() / 2, preview.height() / 2));
    }
    if (m_dragOutRunner) {
        m_dragOutRunner(*drag, CCanvasDragOut::kActions);
        drag->deleteLater();
    } else {
        drag->exec(CCanvasDragOut::kActions, Qt::CopyAction);
    }
    m_ownDragOut.reset();
    return true;
}

bool CPlexaCtrl::DropOwnDragOut(QDropEvent* event)
{
    if (!m_ownDragOut || event->mimeData() != m_ownDragOut->mime)
        return false;
    const QPointF travel = WindowToCanvas(event->position()) - m_ownDragOut->pressCanvasPoint;
    m_ownDragOut.reset();
    m_dropOffer = CCanvasDropOffer();
    m_dropRightButton = false;
    CMoveGesture::MoveSelectionBy(*this, travel, CCanvasMouseFlags::From(Qt::LeftButton, event->modifiers()));
    FlushRepaint(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}
