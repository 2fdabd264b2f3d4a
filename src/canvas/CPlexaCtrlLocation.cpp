// Command 32938 "座標" of the canvas window: the single selected item shows
// its coordinate dialog and answers a changed copy, which replaces it in one
// undo step. A cancelled dialog, or one confirmed without a change, leaves
// the drawing and the undo buffer as they were.

#include "CPlexaCtrl.h"

#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "panels/CLocationInfoEditor.h"

namespace {

// The index of the only selected item, or -1.
int OnlySelectedIndex(const CCData* data)
{
    if (!data || data->selection.size() != 1)
        return -1;
    const int index = data->selection.front();
    return index >= 0 && index < static_cast<int>(data->items.size()) ? index : -1;
}

} // namespace

bool CPlexaCtrl::CanEditSelectedLocation(CCmdUI& ui) const
{
    const CCData* data = Data();
    const int index = OnlySelectedIndex(data);
    if (index < 0 || !data->items[size_t(index)]->UpdateCommandUI(CCCommand::Coordinates, ui))
        ui.Enable(false);
    return true;
}

bool CPlexaCtrl::EditSelectedLocation()
{
    CCmdUI ui;
    CanEditSelectedLocation(ui);
    if (!ui.enabled)
        return false;
    const int index = OnlySelectedIndex(Data());
    const std::shared_ptr<CCItem> item = Data()->items[size_t(index)];
    CLocationInfoEditor editor(this, m_locationRunner);
    std::shared_ptr<CCItem> replacement = item->EditLocation(editor);
    // The dialog was modal, but the drawing it was opened for must still be
    // the one shown before its item is replaced.
    if (!replacement || OnlySelectedIndex(Data()) != index || Data()->items[size_t(index)] != item)
        return true;
    m_doc.RunOneShotChange([index, &replacement](CCData& data) {
        replacement->m_selected = true;
        data.items[size_t(index)] = std::move(replacement);
    });
    return true;
}
