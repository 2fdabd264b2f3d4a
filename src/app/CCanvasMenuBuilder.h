#pragma once

#include <QPoint>

class CCommandDispatcher;
class QMenu;
class QWidget;
struct CCanvasMenu;

// Turns a context menu of the canvas into a pop-up of the main window's
// command actions, so that its entries are enabled, checked and carried out
// by the command route like the menu bar's.
namespace CCanvasMenuBuilder {

// Fills `menu` with the entries (sub-menus as child menus). Ids without a
// registered action appear as disabled entries.
void Fill(QMenu& menu, const CCanvasMenu& description, CCommandDispatcher& dispatcher);

// Refreshes the route's states, then shows the menu at globalPos and waits
// until it closes.
void Exec(const CCanvasMenu& description, CCommandDispatcher& dispatcher, const QPoint& globalPos,
          QWidget* owner);

} // namespace CCanvasMenuBuilder
