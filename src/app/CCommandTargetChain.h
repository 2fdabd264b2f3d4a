#pragma once

#include "app/CCommandTarget.h"

#include <vector>

// Several command targets sharing one stop of the route: each command is
// offered to them in order until one takes it. The targets are not owned.
class CCommandTargetChain : public CCommandTarget
{
public:
    explicit CCommandTargetChain(std::vector<CCommandTarget*> targets) : m_targets(std::move(targets)) {}

    bool OnCommand(int id) override
    {
        for (CCommandTarget* target : m_targets) {
            if (target && target->OnCommand(id))
                return true;
        }
        return false;
    }

    bool UpdateCommandUI(int id, CCmdUI& ui) override
    {
        for (CCommandTarget* target : m_targets) {
            if (target && target->UpdateCommandUI(id, ui))
                return true;
        }
        return false;
    }

private:
    std::vector<CCommandTarget*> m_targets;
};
