#include "CPropertyEdit.h"

#include "document/CPlexaDoc.h"
#include "document/CPlexaDocView.h"
#include "items/CCItemLabel.h"
#include "items/CIPUP.h"
#include "model/CCData.h"

namespace {

// A text style sent to an item with a label reaches the label's text.
CCItem& TargetOf(CCItem& item, const CIPUP& record)
{
    if (KindCast<CIPUP_TextItem>(&record) && item.Label())
        return *item.Label()->Body();
    return item;
}

} // namespace

void CPropertyEdit::Apply(const CIPUP& record)
{
    if (record.onlySetKind) {
        // The next record of any kind opens a new undo step when the kinds
        // differ; a colour dialog uses this to end one colour gesture.
        m_doc.SetChangeKind(record.changeKind);
        return;
    }
    if (m_doc.GetToolIndex() >= 0 && m_doc.GetPrototype()) {
        ApplyToPrototype(record);
        return;
    }
    if (!m_doc.GetData()->HasSelection())
        ApplyToCanvas(record);
    else
        ApplyToSelection(record);
}

bool CPropertyEdit::CaretShownIn(const CCItem& item) const
{
    for (const CPlexaDocView* view : m_doc.GetViews()) {
        if (view->ShowsCaretIn(item))
            return true;
    }
    return false;
}

void CPropertyEdit::ApplyToPrototype(const CIPUP& record)
{
    // The item about to be placed is not part of the drawing yet: no undo
    // step, no modified mark. The panel reloads when it asked to (a spin
    // that multiplies needs the new value shown).
    m_doc.GetPrototype()->ApplyPropertyUpdate(record);
    if (record.refreshPanel && !record.continuing)
        m_doc.UpdateAllViews(CPlexaDoc::HintSelection);
}

void CPropertyEdit::ApplyToCanvas(const CIPUP& record)
{
    if (!m_series.IsOpen())
        m_series = m_doc.OpenEdit(record.changeKind);
    const std::shared_ptr<CUpdatePropertyResult_Canvas> result = m_series.Data().ApplyPropertyUpdate(record);
    const bool shown = result && (result->sizeChanged || result->repaint);
    if (!record.continuing)
        EndSeries(record);
    else if (shown)
        m_doc.UpdateAllViews(CPlexaDoc::HintItems | CPlexaDoc::HintKeepPanel);
}

void CPropertyEdit::ApplyToSelection(const CIPUP& record)
{
    // An item no view shows a caret in is edited as a whole: a text left in
    // its editing state gives it up, so the style reaches all of its text.
    // Every item is asked (no early stop), so each can leave that state.
    bool any = false;
    for (const std::shared_ptr<CCItem>& item : m_doc.GetData()->GetSelectedItems())
        any = TargetOf(*item, record).WillApplyPropertyUpdate(record, !CaretShownIn(*item)) || any;
    if (!any) {
        // Nothing to change; a series that was open still ends here.
        if (m_series.IsOpen() && !record.continuing)
            EndSeries(record);
        return;
    }
    if (!m_series.IsOpen())
        m_series = m_doc.OpenEdit(record.changeKind, CPlexaDoc::EditScope::Selection);

    const std::vector<std::shared_ptr<CCItem>> selected = m_series.Data().GetSelectedItems();
    for (CPlexaDocView* view : m_doc.GetViews())
        view->OnItemsChanging(selected);
    std::vector<std::shared_ptr<CCItem>> changed;
    for (const std::shared_ptr<CCItem>& item : selected) {
        const std::shared_ptr<CUpdatePropertyResult> result = TargetOf(*item, record).ApplyPropertyUpdate(record);
        if (result && result->changed)
            changed.push_back(item);
    }
    if (!record.continuing)
        EndSeries(record);
    for (CPlexaDocView* view : m_doc.GetViews())
        view->OnItemsChanged(changed);
}

void CPropertyEdit::EndSeries(const CIPUP& record)
{
    // Closed as an item change, not as a replaced drawing: a replaced drawing
    // counts as a new selection, which would make every keystroke of a size
    // box an undo step of its own.
    m_series.Commit(record.refreshPanel ? CPlexaDoc::HintItems : (CPlexaDoc::HintItems | CPlexaDoc::HintKeepPanel));
}
