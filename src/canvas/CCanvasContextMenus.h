#pragma once

#include <QList>
#include <QPoint>
#include <QString>

class QWidget;

// One entry of a pop-up menu: a command id, a separator (id 0), or a
// sub-menu with its caption and entries.
struct CCanvasMenuEntry
{
    int id = 0;
    QString caption;                       // sub-menus only
    QList<CCanvasMenuEntry> children;      // sub-menus only

    bool IsSeparator() const { return id == 0 && caption.isEmpty(); }
    bool IsSubMenu() const { return !caption.isEmpty(); }
};

// A context menu of the canvas: the menu resource and pop-up it stands for
// and its entries. Its commands travel the main window's command route, so
// the window that shows it takes the entries' texts and enabled states from
// the route's actions.
struct CCanvasMenu
{
    int menuId = 0;
    int subMenu = 0;
    QList<CCanvasMenuEntry> entries;
};

// The canvas' context menus by item kind, and the menu of a right-button
// drag or drop.
namespace CCanvasContextMenus {

// Commands of the right-button drag and drop menu (menu 359).
enum : int { DropMenu = 359, IdCopyHere = 32809, IdMoveHere = 32810, IdCancel = 32811 };

// The menu for a resource id (360, 361, 388, 389, 396) and pop-up index;
// an empty menu (no entries) for any other pair.
CCanvasMenu Menu(int menuId, int subMenu);

// Shows menu 359 at `globalPos` with the entries the caller allows and
// returns the chosen command, or 0 when the menu was dismissed.
int ExecDropMenu(QWidget* parent, const QPoint& globalPos, bool allowCopy, bool allowMove);

} // namespace CCanvasContextMenus
