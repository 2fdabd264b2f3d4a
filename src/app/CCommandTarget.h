#pragma once

#include "items/CCItemTypes.h"

// One stop on the command route: a window, the document, the application or
// the canvas control. Both calls answer false for a command the target does
// not handle, so the route goes on to the next target.
class CCommandTarget
{
public:
    virtual ~CCommandTarget() = default;

    // Carries out command `id`.
    virtual bool OnCommand(int id) = 0;
    // Sets the enabled, checked and text state of command `id`'s entries.
    virtual bool UpdateCommandUI(int id, CCmdUI& ui) = 0;
};
