/*
 * Builds the canvas pop-ups out of the dispatcher's registered QActions. The pop-up therefore
 * shares their enabled and checked state, and its entries trigger through Execute. Exec refreshes
 * every state first, then shows the menu modally.
 */
#include "CCanvasMenuBuilder.h"

#include "app/CCommandDispatcher.h"
#include "canvas/CCanvasContextMenus.h"

#include <QAction>
#include <QMenu>

namespace {

// Works recursively: each sub-menu entry becomes a child QMenu that is filled from its children.
void AddEntries(QMenu& menu, const QList<CCanvasMenuEntry>& entries, CCommandDispatcher& dispatcher)
{
    for (const CCanvasMenuEntry& entry : entries) {
        if (entry.IsSubMenu()) {
            QMenu* sub = menu.addMenu(entry.caption);
            AddEntries(*sub, entry.children, dispatcher);
        } else if (entry.IsSeparator()) {
            menu.addSeparator();
        } else if (QAction* action = dispatcher.Action(entry.id)) {
            // The action added is the same object the menu bar uses, so choosing it runs the
            // dispatcher's Execute for that id.
            menu.addAction(action);
        } else {
            // A placeholder labelled with the bare id, with the id kept as its data, that can
            // never be chosen.
            QAction* missing = menu.addAction(QString::number(entry.id));
            missing->setData(entry.id);
            missing->setEnabled(false);
        }
    }
}

} // namespace

void CCanvasMenuBuilder::Fill(QMenu& menu, const CCanvasMenu& description, CCommandDispatcher& dispatcher)
{
    // For example, menuId 3 with subMenu 1 names the menu "menu3_1".
    menu.setObjectName(QStringLiteral("menu%1_%2").arg(description.menuId).arg(description.subMenu));
    AddEntries(menu, description.entries, dispatcher);
}

void CCanvasMenuBuilder::Exec(const CCanvasMenu& description, CCommandDispatcher& dispatcher,
                              const QPoint& globalPos, QWidget* owner)
{
    // An empty description shows nothing at all, not an empty pop-up.
    if (description.entries.isEmpty())
        return;
    QMenu menu(owner);
    Fill(menu, description, dispatcher);
    // Refreshes the states before exec, so the entries show what the route answers right now.
    dispatcher.UpdateAll();
    menu.exec(globalPos);
}
