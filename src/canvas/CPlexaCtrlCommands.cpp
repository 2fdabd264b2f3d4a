// The canvas window's stop on the command route, and the rotate and scale
// series the view bars send. A single selected item is offered every command
// and enabling query first; its answer says how the command is carried out
// and which undo step it belongs to.

#include "CPlexaCtrl.h"

#include "canvas/CCanvasViewLink.h"
#include "canvas/CLabelInput.h"
#include "document/CPlexaDoc.h"
#include "items/CCmdMsgResultItem.h"
#include "lines/CCLineItemBase.h"
#include "model/CCData.h"
#include "platform/CCommandIds.h"

#include <algorithm>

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
    switch (id) {
    case CCommandIds::ID_ZOOM_FIT_CANVAS:
    case CCommandIds::ID_ZOOM_100:
    case CCommandIds::ID_ZOOM_IN:
    case CCommandIds::ID_ZOOM_OUT:
        ui.Enable(Data() != nullptr);
        return true;
    case CCommandIds::ID_ZOOM_FIT_SELECTION:
        ui.Enable(Data() && Data()->HasSelection());
        return true;
    case CCommandIds::ID_EDIT_LABEL: {
        const std::shared_ptr<CCItem> item = SingleSelected();
        ui.Enable(item && !item->IsEditingLabel() && TakesLabel(*item));
        return true;
    }
    default:
        break;
    }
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
    if (HandleZoomCommand(id))
        return true;
    if (id == kCoordinatesCommand)
        return EditSelectedLocation();
    if (id == CCommandIds::ID_EDIT_LABEL) {
        int selected = -1;
        const std::shared_ptr<CCItem> item = SingleSelected(&selected);
        if (item && !item->IsEditingLabel() && TakesLabel(*item) && StartLabelEditing(selected, nullptr))
            setFocus(Qt::ShortcutFocusReason);
        return true;
    }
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

// ---- zoom commands ----------------------------------------------------------------

bool CPlexaCtrl::HandleZoomCommand(int id)
{
    switch (id) {
    case CCommandIds::ID_ZOOM_FIT_CANVAS: FitCanvas(); return true;
    case CCommandIds::ID_ZOOM_FIT_SELECTION: FitSelection(); return true;
    case CCommandIds::ID_ZOOM_100: ShowCentred(100.0, VisibleCanvasCentre()); return true;
    case CCommandIds::ID_ZOOM_IN: ZoomStep(1); return true;
    case CCommandIds::ID_ZOOM_OUT: ZoomStep(-1); return true;
    default: return false;
    }
}

void CPlexaCtrl::FitCanvas()
{
    const CCData* data = Data();
    if (!data)
        return;
    const QRectF canvas = data->GetCanvasRect();
    ShowCentred(m_view.FitZoom(canvas.size()), canvas.center());
}

bool CPlexaCtrl::FitSelection()
{
    const CCData* data = Data();
    if (!data)
        return false;
    QRectF bounds;
    for (const std::shared_ptr<CCItem>& item : data->GetSelectedItems())
        bounds = bounds.isNull() ? item->GetBounds() : bounds.united(item->GetBounds());
    if (bounds.isNull())
        return false;
    // A line along an axis has no extent across it: the other side decides.
    QSizeF size = bounds.size();
    if (!(size.width() > 0.0))
        size.setWidth(size.height() > 0.0 ? size.height() / 1e6 : 1.0);
    if (!(size.height() > 0.0))
        size.setHeight(size.width() / 1e6);
    ShowCentred(m_view.FitZoom(size), bounds.center());
    return true;
}

void CPlexaCtrl::ZoomStep(int steps)
{
    const double zoom = CCanvasViewTransform::WheelZoom(m_view.zoom, steps * 120);
    if (zoom == m_view.zoom)
        return;
    SetZoomAt(zoom, QPointF(m_view.clientSize.width() / 2.0, m_view.clientSize.height() / 2.0));
    if (m_link)
        m_link->CanvasZoomChanged(m_view.zoom);
}

QPointF CPlexaCtrl::VisibleCanvasCentre() const
{
    const CCData* data = Data();
    if (!data)
        return QPointF();
    const QRectF canvas = data->GetCanvasRect();
    const QRectF visible = m_view.WindowRectToCanvas(ClientRect()).normalized() & canvas;
    return visible.isEmpty() ? canvas.center() : visible.center();
}

void CPlexaCtrl::ShowCentred(double zoom, const QPointF& centre)
{
    CCanvasViewTransform next = m_view;
    next.zoom = CCanvasViewTransform::LimitZoom(zoom);
    ApplyZoomAndScroll(next.zoom, next.ScrollCentring(centre), true);
    if (m_link)
        m_link->CanvasZoomChanged(m_view.zoom);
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
