/*
 * Runs the 整列 commands from the command route. Ids are mapped to a CCArrange call: an align edge,
 * a distribute axis or a same-size axis. The command's enabled state is checked again before
 * anything is done. Each command runs inside one document edit on the selection, and that edit is
 * committed only when CCArrange reports that something moved.
 */
#include "CArrangeCommands.h"

#include "document/CPlexaDoc.h"
#include "items/CCItemTypes.h"
#include "model/CCArrange.h"
#include "model/CCData.h"
#include "platform/CCommandIds.h"

#include <optional>

using namespace CCommandIds;

namespace {

// Gives the edge of each of the six align ids; any other id gives nullopt, which sends OnCommand
// on to distribute or same size.
std::optional<CCArrange::Edge> EdgeOf(int id)
{
    switch (id) {
    case ID_ALIGN_LEFT: return CCArrange::Edge::Left;
    case ID_ALIGN_CENTER: return CCArrange::Edge::HorizontalCentre;
    case ID_ALIGN_RIGHT: return CCArrange::Edge::Right;
    case ID_ALIGN_TOP: return CCArrange::Edge::Top;
    case ID_ALIGN_MIDDLE: return CCArrange::Edge::VerticalCentre;
    case ID_ALIGN_BOTTOM: return CCArrange::Edge::Bottom;
    default: return std::nullopt;
    }
}

// Only the range ID_ALIGN_LEFT … ID_SAME_HEIGHT is claimed, so every arrange id has to fall inside
// it.
bool IsArrangeCommand(int id)
{
    return id >= ID_ALIGN_LEFT && id <= ID_SAME_HEIGHT;
}

} // namespace

CArrangeCommands::CArrangeCommands(CPlexaDoc& doc, std::function<bool()> shiftHeld)
    : m_doc(doc), m_shiftHeld(std::move(shiftHeld))
{
}

bool CArrangeCommands::UpdateCommandUI(int id, CCmdUI& ui)
{
    if (!IsArrangeCommand(id))
        return false;
    const CCData& data = *m_doc.GetData();
    const bool distribute = id == ID_DISTRIBUTE_HORIZONTALLY || id == ID_DISTRIBUTE_VERTICALLY;
    // Every arrange command is off while the document is in a change; distribute and the other
    // commands each ask CCArrange whether the current selection permits them.
    ui.Enable(!m_doc.IsInChange() && (distribute ? CCArrange::CanDistribute(data) : CCArrange::CanAlign(data)));
    return true;
}

bool CArrangeCommands::OnCommand(int id)
{
    if (!IsArrangeCommand(id))
        return false;
    CCmdUI ui;
    // A command that reaches this point while disabled still returns true, so the route stops here
    // and nothing is done.
    if (!UpdateCommandUI(id, ui) || !ui.enabled)
        return true;
    // With no Shift callback the items are aligned to the selection's bounds.
    const bool toFirst = m_shiftHeld && m_shiftHeld();
    CEditTransaction edit = m_doc.OpenEdit(CCChangeKind::NewStep, CPlexaDoc::EditScope::Selection);
    CCData& data = edit.Data();
    bool changed = false;
    if (const std::optional<CCArrange::Edge> edge = EdgeOf(id))
        changed = CCArrange::Align(data, *edge, toFirst);
    else if (id == ID_DISTRIBUTE_HORIZONTALLY || id == ID_DISTRIBUTE_VERTICALLY)
        changed = CCArrange::Distribute(data, id == ID_DISTRIBUTE_HORIZONTALLY ? CCArrange::Axis::Horizontal
                                                                                : CCArrange::Axis::Vertical);
    else
        changed = CCArrange::MakeSameSize(data, id == ID_SAME_WIDTH ? CCArrange::Axis::Horizontal
                                                                     : CCArrange::Axis::Vertical);
    if (changed)
        edit.Commit();
    return true;   // unchanged: dropping the edit leaves no undo step
}
