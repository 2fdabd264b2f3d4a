#pragma once

#include <QObject>
#include <array>
#include <map>

class CCommandTarget;
class QAction;
struct CCmdUI;

// The command route of the main window. Every menu entry, toolbar button and
// shortcut is a QAction carrying its command id; triggering one offers the
// command to the targets in route order until one takes it. The same route
// answers the enabling queries: a command that no target answers for is
// disabled, so a command whose handler is not there is never enabled.
class CCommandDispatcher : public QObject
{
    Q_OBJECT

public:
    // Route order: the canvas control (which first asks a single selected
    // item), the view, the document, the frame, the application.
    enum class Stop { CanvasControl, View, Document, Frame, Application, Count };

    explicit CCommandDispatcher(QObject* parent = nullptr);

    void SetTarget(Stop stop, CCommandTarget* target);

    // Registers the action that stands for command `id` (one per id).
    void AddAction(int id, QAction* action);
    QAction* Action(int id) const;

    // Offers `id` along the route; false when nobody took it. Every entry's
    // state is refreshed afterwards.
    bool Execute(int id);
    // Asks the route for the state of every registered command.
    void UpdateAll();
    // The state of one command as the route answers it; false when no
    // target answers for it.
    bool QueryState(int id, CCmdUI& ui) const;

private:
    std::array<CCommandTarget*, size_t(Stop::Count)> m_route{};
    std::map<int, QAction*> m_actions;
};
