// The canvas window's stop on the command route, and the rotate and scale
// series the view bars send. A single selected item is offered every command
// and enabling query first; its answer says how the command is carried out
// and which undo step it belongs to.

#include "CPlexaCtrl.h"

#include "canvas/CLabelInput.h"

#include "document/CPlexaDoc.h"
#include "items/CCmdMsgResultItem.h"
#include "lines/CCLineItemBase.h"
#include "model/CCData.h"


namespace {

// "座標": the coordinate dialogs that carry it out are not part of the editor
// yet, so the entry stays greyed whatever the selected item answers.
constexpr int kCoordinatesCommand = CCCommand::Coordinates;

} // namespace

std::shared_ptr<CCItem> CPlexaCtrl::SingleSelected(int* index) const
{
    const CCData* data = Data();
    if (!data || data->selection.size() != 1)
        return nullptr;
    const int i = data->selection.front();
    if (i < 0 || i >= static_cast<int>(data->items.size()))
        return nullptr;
    if (index)
        *index = i;
    return data->items[size_t(i)];
}

bool CPlexaCtrl::UpdateCommandUI(int id, CCmdUI& ui) const
{
    if (id == kCoordinatesCommand)
        return CanEditSelectedLocation(ui);
    const std::shared_ptr<CCItem> item = SingleSelected();
    if (!item)
        return false;
    // A line's "join with the nearest line end" also depends on the other
    // lines of the drawing.
    if (item->IsEditingLabel())
        return LabelInputItem(item)->UpdateCommandUI(id, ui);
    if (const auto line = KindCast<CCLineItemBase>(item))
        return line->UpdateCommandUI(id, ui, *Data());
    return item->UpdateCommandUI(id, ui);
}

bool CPlexaCtrl::OnCommand(int id)
{
    if (Gesture().IsActive())
        return false;
    if (id == kCoordinatesCommand)
        return EditSelectedLocation();
    int index = -1;
    const std::shared_ptr<CCItem> item = SingleSelected(&index);
    if (!item)
        return false;
    const std::shared_ptr<CCmdMsgResultItem> answer = LabelInputItem(item)->OnCommand(id);
    if (!answer)
        return false;
    RunItemCommand(id, index, *answer);
    return true;
}

void CPlexaCtrl::RunItemCommand(int id, int index, const CCmdMsgResultItem& answer)
{
    int hint = -1;   // no change: the views are not told
    if (answer.action) {
        // The item's routine works on a copy of the item list (items stay
        // shared; the routine clones what it changes), so a routine that
        // refuses leaves no empty undo step behind.
        CCData trial = *m_doc.GetData();
        if (answer.action(trial, index)) {
            CEditTransaction edit = m_doc.OpenItemEdit(answer.changeKind);
            CCData& data = edit.Data();
            data.items = std::move(trial.items);
            data.selection = std::move(trial.selection);
            data.SetFlagsFromSelection();
            edit.Commit(CPlexaDoc::HintReplaced);
            hint = CPlexaDoc::HintReplaced;
        }
    } else if (answer.replacement) {
        CEditTransaction edit = m_doc.OpenItemEdit(answer.changeKind);
        CCData& data = edit.Data();
        answer.replacement->m_selected = data.items[size_t(index)]->m_selected;
        data.items[size_t(index)] = answer.replacement;
        edit.Commit(CPlexaDoc::HintItems);
        hint = CPlexaDoc::HintItems;
    } else if (answer.applyAsChange) {
        CEditTransaction edit = m_doc.OpenItemEdit(answer.changeKind, CPlexaDoc::EditScope::Selection);
        LabelInputItem(edit.Data().items[size_t(index)])->ExecuteCommand(id);
        edit.Commit(CPlexaDoc::HintItems);
        hint = CPlexaDoc::HintItems;
    } else if (answer.setKindOnly) {
        m_doc.SetChangeKind(answer.changeKind);
        m_doc.UpdateAllViews(CPlexaDoc::HintItems);
        hint = CPlexaDoc::HintItems;
    }
    if (answer.selectionChanged) {
        SelectionChanged();
        m_doc.UpdateAllViews(CPlexaDoc::HintSelection);
    } else if (hint < 0 && (answer.fullRepaint || answer.partialRepaint)) {
        RepaintWindowRect(ClientRect(), answer.fullRepaint, true);
    }
}

// ---- rotate and scale series ------------------------------------------------------

void CPlexaCtrl::RotateSelection(float step, bool last)
{
    if (m_series.Rotate(step, last))
        RepaintWindowRect(ClientRect(), false, true);
}

void CPlexaCtrl::ScaleSelection(float factor, bool last)
{
    if (m_series.Scale(factor, last))
        RepaintWindowRect(ClientRect(), false, true);
}
