// The canvas window as a drag source: a move of the selection that leaves the
// program's window turns into a system drag carrying a copy of the selected
// items, which other programs and other instances can drop.

#include "CPlexaCtrl.h"

#include "canvas/CCanvasDragOut.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "output/CCanvasRenderer.h"

#include <QDrag>
#include <QPixmap>

bool CPlexaCtrl::StartDragOutIfLeft(const QPoint& global)
{
    CCanvasGesture& g = m_gesture;
    if (!g.buttonDown || m_releasing || g.rightButton || g.placing || g.handleDrag || g.hitRecord.index < 0
        || !Data() || !Data()->HasSelection() || !CCanvasDragOut::HasLeftWindow(*this, global))
        return false;

    // The items leave as a copy: the move inside the drawing so far is taken
    // back whole, leaving no undo step.
    if (g.changeBegun) {
        g.changeBegun = false;
        m_doc.AbandonChange(this);
    }
    CCanvasItemMimeData* mime =
        CCanvasDragOut::MakeMimeData(*Data(), &m_doc, CClipboardMimeData::PrivateFileFolder());
    g.Reset();
    SetStatusText(QString());
    SelectionChanged();
    RepaintWindowRect(ClientRect(), true, true);
    if (!mime)
        return true;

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
    return true;
}
