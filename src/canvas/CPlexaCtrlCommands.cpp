// The canvas window's stop on the command route, and the rotate and scale
// series the view bars send. A single selected item is offered every command
// and enabling query first; its answer says how the command is carried out
// and which undo step it belongs to.

#include "CPlexaCtrl.h"

#include "document/CPlexaDoc.h"
#include "items/CCmdMsgResultItem.h"
#include "lines/CCLineItemBase.h"
#include "model/CCData.h"

#include <cmath>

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
    if (const auto line = KindCast<CCLineItemBase>(item))
        return line->UpdateCommandUI(id, ui, *Data());
    return item->UpdateCommandUI(id, ui);
}

bool CPlexaCtrl::OnCommand(int id)
{
    if (m_gesture.buttonDown)
        return false;
    if (id == kCoordinatesCommand)
        return EditSelectedLocation();
    int index = -1;
    const std::shared_ptr<CCItem> item = SingleSelected(&index);
    if (!item)
        return false;
    const std::shared_ptr<CCmdMsgResultItem> answer = item->OnCommand(id);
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
            m_doc.BeginItemChange(answer.changeKind, this);
            CCData& data = *m_doc.GetData();
            data.items = std::move(trial.items);
            data.selection = std::move(trial.selection);
            data.SetFlagsFromSelection();
            m_doc.EndChange(this, CPlexaDoc::HintReplaced);
            hint = CPlexaDoc::HintReplaced;
        }
    } else if (answer.replacement) {
        m_doc.BeginItemChange(answer.changeKind, this);
        CCData& data = *m_doc.GetData();
        answer.replacement->m_selected = data.items[size_t(index)]->m_selected;
        data.items[size_t(index)] = answer.replacement;
        m_doc.EndChange(this, CPlexaDoc::HintItems);
        hint = CPlexaDoc::HintItems;
    } else if (answer.applyAsChange) {
        m_doc.BeginItemChange(answer.changeKind, this);
        m_doc.CloneSelectionForChange();
        m_doc.GetData()->items[size_t(index)]->ExecuteCommand(id);
        m_doc.EndChange(this, CPlexaDoc::HintItems);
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

void CPlexaCtrl::OpenSelectionSeries(bool& open, int changeKind)
{
    if (open)
        return;
    m_doc.BeginChange(changeKind, this);
    m_doc.CloneSelectionForChange();
    QPointF sum;
    const std::vector<std::shared_ptr<CCItem>> selected = m_doc.GetData()->GetSelectedItems();
    for (const std::shared_ptr<CCItem>& item : selected)
        sum += item->GetCenter();
    m_pivot = selected.empty() ? QPointF() : sum / double(selected.size());
    open = true;
}

void CPlexaCtrl::FinishSelectionSeriesStep(bool& open, bool last)
{
    if (last) {
        CloseSelectionSeries(open);
        return;
    }
    RepaintWindowRect(ClientRect(), false, true);
}

void CPlexaCtrl::CloseSelectionSeries(bool& open)
{
    if (!open)
        return;
    open = false;
    m_doc.EndChange(this, CPlexaDoc::HintItems);
}

void CPlexaCtrl::RotateSelection(float step, bool last)
{
    const CCData* data = Data();
    if (!data || !data->HasSelection() || m_scalingSeries || !std::isfinite(step)) {
        if (last)
            CloseSelectionSeries(m_rotationSeries);
        return;
    }
    OpenSelectionSeries(m_rotationSeries, CCChangeKind::Rotation);
    const std::vector<std::shared_ptr<CCItem>> selected = m_doc.GetData()->GetSelectedItems();
    for (const std::shared_ptr<CCItem>& item : selected) {
        if (selected.size() == 1)
            item->Rotate(step);
        else
            item->RotateAbout(m_pivot, step);
    }
    FinishSelectionSeriesStep(m_rotationSeries, last);
}

void CPlexaCtrl::ScaleSelection(float factor, bool last)
{
    const CCData* data = Data();
    // A factor that is not a positive finite number would collapse or mirror
    // the items; the bar never sends one, and one from elsewhere is ignored.
    if (!data || !data->HasSelection() || m_rotationSeries || !(factor > 0.0f) || !std::isfinite(factor)) {
        if (last)
            CloseSelectionSeries(m_scalingSeries);
        return;
    }
    OpenSelectionSeries(m_scalingSeries, CCChangeKind::Scaling);
    for (const std::shared_ptr<CCItem>& item : m_doc.GetData()->GetSelectedItems())
        item->ScaleAbout(m_pivot, factor);
    FinishSelectionSeriesStep(m_scalingSeries, last);
}
