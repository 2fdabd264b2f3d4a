/*
 * Owns the route's five stops and the id-to-action map. Triggering an action calls Execute, which
 * checks the route's state again, offers the command along the stops in order, and then refreshes
 * every registered action from QueryState.
 */
#include "CCommandDispatcher.h"

#include "app/CCommandTarget.h"

#include <QAction>

CCommandDispatcher::CCommandDispatcher(QObject* parent) : QObject(parent) {}

void CCommandDispatcher::SetTarget(Stop stop, CCommandTarget* target)
{
    m_route[size_t(stop)] = target;
}

void CCommandDispatcher::AddAction(int id, QAction* action)
{
    // Sets the id as the action's data so that the command id can be read back from the action
    // itself.
    m_actions[id] = action;
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
}

QAction* CCommandDispatcher::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

bool CCommandDispatcher::Execute(int id)
{
    CCmdUI ui;
    // A trigger that arrives while the command is disabled runs nothing, but the states are still
    // refreshed.
    if (!QueryState(id, ui) || !ui.enabled) {
        UpdateAll();
        return false;
    }
    bool handled = false;
    for (CCommandTarget* target : m_route) {
        if (target && target->OnCommand(id)) {
            handled = true;
            break;
        }
    }
    UpdateAll();
    return handled;
}

bool CCommandDispatcher::QueryState(int id, CCmdUI& ui) const
{
    // The first stop that answers for the command decides its state; the stops after it are not
    // asked.
    for (CCommandTarget* target : m_route) {
        if (target && target->UpdateCommandUI(id, ui))
            return true;
    }
    return false;
}

void CCommandDispatcher::UpdateAll()
{
    for (const auto& [id, action] : m_actions) {
        CCmdUI ui;
        const bool handled = QueryState(id, ui);
        // A command that no stop answers for is shown disabled.
        action->setEnabled(handled && ui.enabled);
        if (action->isCheckable())
            action->setChecked(handled && ui.check == 1);
        if (handled && ui.textSet)
            action->setText(ui.text);
    }
}
