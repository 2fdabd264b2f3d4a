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

// Puts an object with OnCommand/UpdateCommandUI members of the same meaning
// (the document) on the route without making it derive from CCommandTarget.
template <class T>
class CCommandTargetFor : public CCommandTarget
{
public:
    explicit CCommandTargetFor(T& target) : m_target(target) {}
    bool OnCommand(int id) override { return m_target.OnCommand(id); }
    bool UpdateCommandUI(int id, CCmdUI& ui) override { return m_target.UpdateCommandUI(id, ui); }

private:
    T& m_target;
};
