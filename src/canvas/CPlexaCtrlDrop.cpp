// The canvas window as a drop target: text dropped onto a text box goes into
// it at the character under the pointer (CPlexaCtrlTextDrop.cpp); other data
// that can become items is accepted inside the canvas rectangle and inserted
// centred at the drop point, as one undoable change.

#include "CPlexaCtrl.h"

#include "canvas/CCanvasContextMenus.h"
#include "document/CCDataGetter.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace {

bool InsideCanvas(const CCData& data, const QPointF& p)
{
    const QRectF r = data.GetCanvasRect();
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// The effect of a drop into a text box: what the source allows of copy and
// move, copy with Ctrl when both are allowed.
Qt::DropAction TextDropEffect(Qt::DropActions possible, bool ctrl)
{
    CCanvasDropOffer offer;
    offer.insertable = true;
    offer.copy = possible.testFlag(Qt::CopyAction);
    offer.move = possible.testFlag(Qt::MoveAction);
    return offer.Effect(ctrl);
}

} // namespace

void CPlexaCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    setFocus(Qt::OtherFocusReason);
    m_dropRightButton = event->buttons().testFlag(Qt::RightButton);
    m_dropOffer = CCanvasDrop::Classify(*event->mimeData()).Within(event->possibleActions());
    dragMoveEvent(event);
    // A widget that ignores the enter gets no further moves until the pointer
    // leaves it. Data that may drop somewhere in this window is followed from
    // wherever it enters: items and files entering beside the canvas
    // rectangle (the window shows more than the canvas), text dragged out of
    // a text box entering on its own selection. The enter is taken without a
    // drop action, so the pointer shows that no drop is possible there, and a
    // drop there is refused.
    if (!event->isAccepted() && (m_textDropTarget.IsSet() || m_dropOffer.insertable)) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

void CPlexaCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    const CCData* data = Data();
    // The items this window is dragging out may come back anywhere in it:
    // released here, they move as the drag that began here would.
    if (m_ownDragOut && event->mimeData() == m_ownDragOut->mime) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    UpdateTextDropTarget(*event->mimeData(), event->position());
    if (m_textDropTarget.IsSet()) {
        const Qt::DropAction effect = m_textDropTarget.accepted
            ? TextDropEffect(event->possibleActions(), event->modifiers().testFlag(Qt::ControlModifier))
            : Qt::IgnoreAction;
        if (effect == Qt::IgnoreAction) {
            event->ignore();
            return;
        }
        event->setDropAction(effect);
        event->accept();
        return;
    }
    const Qt::DropAction effect = m_dropOffer.Effect(event->modifiers().testFlag(Qt::ControlModifier));
    // Anything else becomes new items, so the point must lie on the canvas.
    if (!data || effect == Qt::IgnoreAction || !InsideCanvas(*data, WindowToCanvas(event->position()))) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

void CPlexaCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropOffer = CCanvasDropOffer();
    m_dropRightButton = false;
    ClearTextDropTarget();
    event->accept();
}

void CPlexaCtrl::dropEvent(QDropEvent* event)
{
    if (DropOwnDragOut(event))
        return;
    const CCanvasDropOffer offer = m_dropOffer;
    m_dropOffer = CCanvasDropOffer();
    const CCData* data = Data();
    const QPointF at = WindowToCanvas(event->position());
    UpdateTextDropTarget(*event->mimeData(), event->position());
    if (m_textDropTarget.IsSet()) {
        DropOntoText(event);
        return;
    }
    Qt::DropAction effect = offer.Effect(event->modifiers().testFlag(Qt::ControlModifier));
    if (!data || effect == Qt::IgnoreAction || !InsideCanvas(*data, at)) {
        event->ignore();
        return;
    }
    if (m_dropRightButton) {
        const int chosen = CCanvasContextMenus::ExecDropMenu(this, viewport()->mapToGlobal(event->position().toPoint()),
                                                             offer.copy, offer.move);
        effect = chosen == CCanvasContextMenus::IdCopyHere  ? Qt::CopyAction
                 : chosen == CCanvasContextMenus::IdMoveHere ? Qt::MoveAction
                                                             : Qt::IgnoreAction;
    }
    m_dropRightButton = false;
    std::vector<std::shared_ptr<CCItem>> items;
    if (effect != Qt::IgnoreAction)
        items = CCanvasDrop::TakeItems(*event->mimeData(), at, data, m_pasteMaxPixels);
    if (items.empty()) {
        event->ignore();
        return;
    }

    CCDataGetter::InsertItems(m_doc, std::move(items));
    if (m_textDrag.item)
        m_textDrag.landedHere = true;   // text dragged out of one of this drawing's boxes
    SelectionChanged();
    RepaintWindowRect(ClientRect(), true, true);
    event->setDropAction(effect);
    event->accept();
}

void CPlexaCtrl::DropOntoText(QDropEvent* event)
{
    Qt::DropAction effect = m_textDropTarget.accepted
        ? TextDropEffect(event->possibleActions(), event->modifiers().testFlag(Qt::ControlModifier))
        : Qt::IgnoreAction;
    if (effect != Qt::IgnoreAction && m_dropRightButton) {
        const int chosen = CCanvasContextMenus::ExecDropMenu(
            this, viewport()->mapToGlobal(event->position().toPoint()),
            event->possibleActions().testFlag(Qt::CopyAction), event->possibleActions().testFlag(Qt::MoveAction));
        effect = chosen == CCanvasContextMenus::IdCopyHere  ? Qt::CopyAction
                 : chosen == CCanvasContextMenus::IdMoveHere ? Qt::MoveAction
                                                             : Qt::IgnoreAction;
    }
    m_dropRightButton = false;
    if (effect == Qt::IgnoreAction || !DropIntoText(*event->mimeData(), effect == Qt::MoveAction)) {
        ClearTextDropTarget();
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}
