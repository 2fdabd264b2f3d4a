#pragma once

#include "app/CCommandTarget.h"

#include <functional>

class CPlexaDoc;

// The arrange commands of the 図形 menu's 整列 submenu and the toolbar:
// align the selection's left edges, centres, right edges, tops, middles or
// bottoms (to the bounds of the selection, or to the first selected item
// when Shift is held as the command is chosen), distribute it with equal
// gaps, give it the first item's width or height. Each is one undo step;
// a command that would move nothing changes nothing.
class CArrangeCommands : public CCommandTarget
{
public:
    // `shiftHeld` tells whether Shift is down as a command runs.
    CArrangeCommands(CPlexaDoc& doc, std::function<bool()> shiftHeld);

    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CCmdUI& ui) override;

private:
    CPlexaDoc& m_doc;
    std::function<bool()> m_shiftHeld;
};
