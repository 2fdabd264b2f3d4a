#include "CPropertyApply.h"

#include "canvas/CPlexaCtrl.h"
#include "document/CPlexaDoc.h"
#include "items/CIPUP.h"
#include "model/CCData.h"

void CPropertyApply::Apply(const CIPUP& record)
{
    CPlexaDoc& doc = m_canvas.Document();
    if (record.onlySetKind) {
        // The next record of any kind opens a new undo step when the kinds
        // differ; a colour dialog uses this to end one colour gesture.
        doc.SetChangeKind(record.changeKind);
        return;
    }
    if (doc.GetToolIndex() >= 0 && doc.GetPrototype()) {
        ApplyToPrototype(record);
        return;
    }
    if (!doc.GetData()->HasSelection())
        ApplyToCanvas(record);
    else
        ApplyToSelection(record);
}

void CPropertyApply::ApplyToPrototype(const CIPUP& record)
{
    // The item about to be placed is not part of the drawing yet: no undo
    // step, no modified mark. The panel reloads when it asked to (a spin
    // that multiplies needs the new value shown).
    CPlexaDoc& doc = m_canvas.Document();
    doc.GetPrototype()->ApplyPropertyUpdate(record);
    if (record.refreshPanel && !record.continuing)
        doc.UpdateAllViews(CPlexaDoc::HintSelection);
}

void CPropertyApply::ApplyToCanvas(const CIPUP& record)
{
    CPlexaDoc& doc = m_canvas.Document();
    if (!m_seriesOpen) {
        doc.BeginChange(record.changeKind, &m_canvas);
        m_seriesOpen = true;
    }
    // The change may have pushed a new snapshot: look the drawing up afresh.
    const std::shared_ptr<CUpdatePropertyResult_Canvas> result = doc.GetData()->ApplyPropertyUpdate(record);
    if (result && result->sizeChanged)
        m_canvas.UpdateScrollBars();
    if (result && result->repaint)
        m_canvas.RepaintWindowRect(m_canvas.viewport()->rect(), true, true);
    // Closed as an item change, not as a replaced drawing: a replaced drawing
    // counts as a new selection, which would make every keystroke of a size
    // box an undo step of its own.
    if (!record.continuing)
        EndSeries(record, CPlexaDoc::HintItems);
}

void CPropertyApply::ApplyToSelection(const CIPUP& record)
{
    CPlexaDoc& doc = m_canvas.Document();
    {
        bool any = false;
        for (const std::shared_ptr<CCItem>& item : doc.GetData()->GetSelectedItems()) {
            if (item->WillApplyPropertyUpdate(record, false)) {
                any = true;
                break;
            }
        }
        if (!any) {
            // Nothing to change; a series that was open still ends here.
            if (m_seriesOpen && !record.continuing)
                EndSeries(record, CPlexaDoc::HintItems);
            return;
        }
    }
    if (!m_seriesOpen) {
        doc.BeginChange(record.changeKind, &m_canvas);
        doc.CloneSelectionForChange();
        m_seriesOpen = true;
    }

    CCHandleContext view;
    view.zoom = m_canvas.Zoom();
    view.selected = true;
    const std::vector<std::shared_ptr<CCItem>> selected = doc.GetData()->GetSelectedItems();
    view.multipleSelected = selected.size() > 1;
    QRectF dirty;
    for (const std::shared_ptr<CCItem>& item : selected) {
        const QRectF before = item->GetRedrawRect(view, nullptr);
        const std::shared_ptr<CUpdatePropertyResult> result = item->ApplyPropertyUpdate(record);
        if (result && result->changed)
            dirty = dirty.united(before).united(item->GetRedrawRect(view, nullptr));
    }
    if (!record.continuing)
        EndSeries(record, CPlexaDoc::HintItems);
    if (!dirty.isEmpty())
        m_canvas.RepaintCanvasRect(dirty);
}

void CPropertyApply::EndSeries(const CIPUP& record, int hint)
{
    m_seriesOpen = false;
    m_canvas.Document().EndChange(&m_canvas, record.refreshPanel ? hint : (hint | CPlexaDoc::HintKeepPanel));
}
