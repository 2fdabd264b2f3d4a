/*
 * Builds the canvas context menus as trees of CCanvasMenuEntry values and shows the drag-and-drop
 * menu. Menu picks a middle section by resource id and pop-up index, and Wrap places it between
 * the editing commands and the arranging sub-menu with the z-order commands. In every id list
 * handed to Commands, and in kArrangeLayout, a 0 becomes a separator. ExecDropMenu is the only
 * part that shows a menu itself: it runs a QMenu at once and reads the chosen command back from
 * the action's data.
 */
#include "CCanvasContextMenus.h"

#include "platform/CCommandIds.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace CCanvasContextMenus {

namespace {

using namespace CCommandIds;

using Entries = QList<CCanvasMenuEntry>;

// A default entry has id 0 and no caption, which is exactly what IsSeparator tests.
CCanvasMenuEntry Separator() { return CCanvasMenuEntry{}; }

// The caption stays empty, so IsSubMenu is false and the entry is a plain command.
CCanvasMenuEntry Command(int id) { return CCanvasMenuEntry{id, QString(), {}}; }

// Each 0 in the list becomes a separator, so {ID_EDIT_UNDO, 0, ID_EDIT_CUT} gives undo, a
// separator, then cut, in that order.
Entries Commands(std::initializer_list<int> ids)
{
    Entries entries;
    for (int id : ids)
        entries.append(id == 0 ? Separator() : Command(id));
    return entries;
}

// The sub-menu also has id 0, but its caption is not empty, so IsSeparator is false for it and
// IsSubMenu is true.
CCanvasMenuEntry Arrange()
{
    CCanvasMenuEntry menu{0, QStringLiteral("整列(&R)"), {}};
    for (int id : kArrangeLayout)
        menu.children.append(id == 0 ? Separator() : Command(id));
    return menu;
}

// Every menu starts with the editing commands and ends with arranging and
// the z-order.
Entries Wrap(const Entries& middle)
{
    Entries entries = Commands({ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR, 0, ID_EDIT_SELECT_ALL, ID_EDIT_DUPLICATE});
    // The separator is added only before a non-empty middle, so menu 360, which has no middle,
    // does not get two separators in a row.
    if (!middle.isEmpty()) {
        entries.append(Separator());
        entries.append(middle);
    }
    entries.append(Separator());
    entries.append(Arrange());
    entries.append(Commands({ID_BRING_TO_FRONT, ID_SEND_TO_BACK}));
    return entries;
}

// Every id from ID_CORNERS_FIRST to ID_CORNERS_LAST, both ends included, becomes a command, except
// ID_CORNERS_UNUSED.
CCanvasMenuEntry CornerCounts()
{
    CCanvasMenuEntry menu{0, QStringLiteral("角の数(&H)"), {}};
    for (int id = ID_CORNERS_FIRST; id <= ID_CORNERS_LAST; ++id) {
        if (id != ID_CORNERS_UNUSED)
            menu.children.append(Command(id));
    }
    return menu;
}

// Menu calls this only with 0, 1 or 2, so index 2 is the one that takes the default branch.
Entries LineMenu(int subMenu)
{
    switch (subMenu) {
    case 0: {   // "line": segments selected
        Entries e;
        e.append(CCanvasMenuEntry{0, QStringLiteral("線種変更(&L)"), Commands({ID_LINE_STRAIGHT, ID_LINE_ARC, ID_LINE_BEZIER})});
        e.append(Commands({ID_INSERT_POINT, ID_ROTATE_SEGMENT_LEVEL, ID_DELETE_SEGMENT, 0, ID_FLIP_HORIZONTAL, ID_FLIP_VERTICAL,
                           ID_REVERSE_POINTS, 0, ID_COORDINATES}));
        return e;
    }
    case 1:     // "point": points selected
        return Commands({ID_DELETE_POINT, ID_CUT_LINE, ID_JOIN_NEAREST_END, 0, ID_FLIP_HORIZONTAL, ID_FLIP_VERTICAL, ID_REVERSE_POINTS,
                         ID_MAKE_START_POINT, 0, ID_COORDINATES});
    default:    // "None"
        return Commands({ID_FLIP_HORIZONTAL, ID_FLIP_VERTICAL, ID_REVERSE_POINTS});
    }
}

} // namespace

// Any pair not handled below keeps its entries empty. For example, Menu(360, 1) and Menu(361, 3)
// both return a menu that has no entries, but still carry the ids that were asked for.
CCanvasMenu Menu(int menuId, int subMenu)
{
    CCanvasMenu menu;
    menu.menuId = menuId;
    menu.subMenu = subMenu;
    switch (menuId) {
    case 360:
        if (subMenu == 0)
            menu.entries = Wrap({});
        break;
    case 361:
        if (subMenu >= 0 && subMenu <= 2)
            menu.entries = Wrap(LineMenu(subMenu));
        break;
    case 388:
        if (subMenu == 0)
            menu.entries = Wrap(Commands({ID_ADJUST_ASPECT, ID_CONVERT_TO_POLYGON, 0, ID_COORDINATES}));
        break;
    case 389:
        if (subMenu == 0)
            menu.entries = Wrap(Commands({ID_ADJUST_ASPECT, ID_ORIGINAL_SIZE, 0, ID_COORDINATES}));
        break;
    // The middle here is: adjust aspect, convert to polygon, a separator, the corner-count
    // sub-menu, another separator, then coordinates.
    case 396:
        if (subMenu == 0) {
            Entries middle = Commands({ID_ADJUST_ASPECT, ID_CONVERT_TO_POLYGON, 0});
            middle.append(CornerCounts());
            middle.append(Separator());
            middle.append(Command(ID_COORDINATES));
            menu.entries = Wrap(middle);
        }
        break;
    default:
        break;
    }
    return menu;
}

// The cancel entry is always added. Dismissing the menu returns 0, which differs from IdCancel, so
// a caller can tell the two apart.
int ExecDropMenu(QWidget* parent, const QPoint& globalPos, bool allowCopy, bool allowMove)
{
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("menu359"));
    const auto add = [&menu](const QString& text, int id) {
        QAction* action = menu.addAction(text);
        action->setData(id);
    };
    if (allowCopy)
        add(QStringLiteral("ここにコピー"), IdCopyHere);
    if (allowMove)
        add(QStringLiteral("ここに移動"), IdMoveHere);
    add(QStringLiteral("キャンセル"), IdCancel);
    const QAction* chosen = menu.exec(globalPos);
    // exec returns null when the menu is closed without a choice.
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace CCanvasContextMenus
