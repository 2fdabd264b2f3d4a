// Text moved and copied with the mouse between text boxes: dragging the
// selected text out of a text box with the system's drag loop, and dropping
// text (from another text box or another program) onto a text box at a
// character. A drop is one undo step; a move inside this drawing removes the
// dragged text from its source in that same step.

#include "CPlexaCtrl.h"

#include "document/CPlexaDoc.h"
#include "items/COleDropHitTestResultItem.h"
#include "model/CCData.h"
#include "text/CCTextItem.h"
#include "text/CHitTestResultTextItem.h"

#include <QCursor>
#include <QMimeData>
#include <QPointer>
#include <algorithm>

namespace {

// The drag ends as a click when the pointer is still this close to the press
// (window pixels, either way).
constexpr int kClickSlack = 4;

bool ValidIndex(const CCData& data, int index)
{
    return index >= 0 && index < static_cast<int>(data.items.size());
}

// Where a drop into a text would land; (-1, -1) without a text hit.
CCTextPosition DropPosition(const CCanvasTextDropTarget& target)
{
    const auto hit = target.answer ? KindCast<CHitTestResultTextItem>(target.answer->hit) : nullptr;
    return hit ? hit->position : CCTextPosition{-1, -1};
}

} // namespace

CDragOutOutcome CPlexaCtrl::DragTextOut(int index, QMimeData* data, const QPoint& press)
{
    CDragOutOutcome outcome;
    const CCData* drawing = Data();
    if (!drawing || !ValidIndex(*drawing, index)) {
        delete data;
        return outcome;
    }
    const QRect startRect(viewport()->mapToGlobal(press) - QPoint(kClickSlack, kClickSlack),
                          QSize(2 * kClickSlack + 1, 2 * kClickSlack + 1));
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    m_textDrag = CCanvasTextDragSource{drawing->items[size_t(index)].get(), false, false};
    const Qt::DropAction action = m_dragRunner ? m_dragRunner(*drag)
                                               : drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    const CCanvasTextDragSource ended = m_textDrag;
    m_textDrag = CCanvasTextDragSource();
    if (drag)
        drag->deleteLater();

    outcome.dropped = action != Qt::IgnoreAction;
    outcome.moved = action == Qt::MoveAction;
    outcome.landedOnSource = ended.landedOnSource;
    outcome.stillInStartRect = !outcome.dropped && startRect.contains(QCursor::pos());
    if (outcome.moved && !outcome.landedOnSource)
        RemoveDraggedText(index, ended.landedHere ? CCChangeKind::ContinueAny : CCChangeKind::NewStep);
    return outcome;
}

void CPlexaCtrl::RemoveDraggedText(int index, int changeKind)
{
    const CCData* drawing = Data();
    if (!drawing || !ValidIndex(*drawing, index) || !IsKind<CCTextItem>(*drawing->items[size_t(index)]))
        return;
    CEditTransaction edit = m_doc.OpenItemEdit(changeKind);
    CCData& data = edit.Data();
    const std::shared_ptr<CCItem> copy = data.items[size_t(index)]->Clone();
    auto& text = static_cast<CCTextItem&>(*copy);
    text.DeleteSelection();
    if (text.lines.size() == 1 && text.lines.front()->IsBlank()) {
        // Nothing is left of the source: it leaves the drawing.
        data.items.erase(data.items.begin() + index);
        std::vector<int> selection;
        for (int selected : data.selection) {
            if (selected != index)
                selection.push_back(selected > index ? selected - 1 : selected);
        }
        data.selection = std::move(selection);
        data.SetFlagsFromSelection();
    } else {
        data.items[size_t(index)] = copy;
    }
    edit.Commit(CPlexaDoc::HintReplaced);
    SelectionChanged();
    RepaintWindowRect(ClientRect(), true, true);
}

void CPlexaCtrl::UpdateTextDropTarget(const QMimeData& mime, const QPointF& windowPoint)
{
    CCanvasTextDropTarget target;
    const CCData* data = Data();
    const CCanvasHitRecord hit = data ? HitTestAt(windowPoint.toPoint(), true) : CCanvasHitRecord();
    if (data && ValidIndex(*data, hit.index)) {
        const CCItem& item = *data->items[size_t(hit.index)];
        CHitTestParam param = MakeHitParam(WindowToCanvas(windowPoint.toPoint()));
        param.selected = item.m_selected;
        if (std::shared_ptr<COleDropHitTestResultItem> answer = item.QueryDrop(mime, param)) {
            answer->fromSelf = m_textDrag.item == &item;
            target.index = hit.index;
            target.accepted = item.AcceptsDropAt(answer);
            target.answer = std::move(answer);
        }
    }
    const bool caretMoved = target.index != m_textDropTarget.index || target.accepted != m_textDropTarget.accepted
                            || (target.accepted && DropPosition(target) != DropPosition(m_textDropTarget));
    m_textDropTarget = std::move(target);
    if (caretMoved)
        RepaintWindowRect(ClientRect(), false, false);
}

void CPlexaCtrl::ClearTextDropTarget()
{
    if (!m_textDropTarget.IsSet())
        return;
    m_textDropTarget = CCanvasTextDropTarget();
    RepaintWindowRect(ClientRect(), false, false);
}

bool CPlexaCtrl::DropIntoText(const QMimeData& mime, bool move)
{
    const CCanvasTextDropTarget target = m_textDropTarget;
    ClearTextDropTarget();
    const CCData* drawing = Data();
    if (!drawing || !target.accepted || !ValidIndex(*drawing, target.index))
        return false;
    const int index = target.index;
    target.answer->moveEffect = move;
    // The drop goes into a copy first: data that cannot be read or does not
    // fit leaves no undo step behind.
    const std::shared_ptr<CCItem> copy = drawing->items[size_t(index)]->Clone();
    if (!copy->ApplyDrop(mime, target.answer))
        return false;
    CEditTransaction edit = m_doc.OpenEdit(CCChangeKind::NewStep);
    CCData& data = edit.Data();
    data.items[size_t(index)] = copy;
    data.selection = {index};
    data.SetFlagsFromSelection();
    edit.Commit(CPlexaDoc::HintReplaced);
    if (m_textDrag.item) {
        m_textDrag.landedHere = true;
        m_textDrag.landedOnSource = target.answer->fromSelf;
    }
    SelectionChanged();
    RepaintWindowRect(ClientRect(), true, true);
    return true;
}
