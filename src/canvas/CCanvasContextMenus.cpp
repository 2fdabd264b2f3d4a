#include "CCanvasContextMenus.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace CCanvasContextMenus {

namespace {

// Command ids the menus carry (the main window's command table names them).
enum : int {
    kUndo = 57643, kRedo = 57644, kCut = 57635, kCopy = 57634, kPaste = 57637, kDelete = 57632,
    kSelectAll = 57642, kBringToFront = 32794, kSendToBack = 32795,
    kLineStraight = 32831, kLineArc = 32832, kLineBezier = 32833, kInsertPoint = 32834,
    kDeletePoint = 32835, kCutLine = 32836, kJoinNearestEnd = 32837, kReversePoints = 32838,
    kDeleteSegment = 32839, kFlipHorizontal = 32842, kFlipVertical = 32843, kMakeStartPoint = 32866,
    kRotateSegmentLevel = 32869, kAdjustAspect = 32888, kConvertToPolygon = 32891,
    kOriginalSize = 32936, kCoordinates = 32938,
    kCornersFirst = 32897, kCornersUnused = 32913, kCornersLast = 32919,
};

using Entries = QList<CCanvasMenuEntry>;

CCanvasMenuEntry Separator() { return CCanvasMenuEntry{}; }

CCanvasMenuEntry Command(int id) { return CCanvasMenuEntry{id, QString(), {}}; }

Entries Commands(std::initializer_list<int> ids)
{
    Entries entries;
    for (int id : ids)
        entries.append(id == 0 ? Separator() : Command(id));
    return entries;
}

// Every menu starts with the editing commands and ends with the z-order.
Entries Wrap(const Entries& middle)
{
    Entries entries = Commands({kUndo, kRedo, 0, kCut, kCopy, kPaste, kDelete, 0, kSelectAll});
    if (!middle.isEmpty()) {
        entries.append(Separator());
        entries.append(middle);
    }
    entries.append(Separator());
    entries.append(Commands({kBringToFront, kSendToBack}));
    return entries;
}

CCanvasMenuEntry CornerCounts()
{
    CCanvasMenuEntry menu{0, QStringLiteral("角の数(&H)"), {}};
    for (int id = kCornersFirst; id <= kCornersLast; ++id) {
        if (id != kCornersUnused)
            menu.children.append(Command(id));
    }
    return menu;
}

Entries LineMenu(int subMenu)
{
    switch (subMenu) {
    case 0: {   // "line": segments selected
        Entries e;
        e.append(CCanvasMenuEntry{0, QStringLiteral("線種変更(&L)"), Commands({kLineStraight, kLineArc, kLineBezier})});
        e.append(Commands({kInsertPoint, kRotateSegmentLevel, kDeleteSegment, 0, kFlipHorizontal, kFlipVertical,
                           kReversePoints, 0, kCoordinates}));
        return e;
    }
    case 1:     // "point": points selected
        return Commands({kDeletePoint, kCutLine, kJoinNearestEnd, 0, kFlipHorizontal, kFlipVertical, kReversePoints,
                         kMakeStartPoint, 0, kCoordinates});
    default:    // "None"
        return Commands({kFlipHorizontal, kFlipVertical, kReversePoints});
    }
}

} // namespace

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
            menu.entries = Wrap(Commands({kAdjustAspect, kConvertToPolygon, 0, kCoordinates}));
        break;
    case 389:
        if (subMenu == 0)
            menu.entries = Wrap(Commands({kAdjustAspect, kOriginalSize, 0, kCoordinates}));
        break;
    case 396:
        if (subMenu == 0) {
            Entries middle = Commands({kAdjustAspect, kConvertToPolygon, 0});
            middle.append(CornerCounts());
            middle.append(Separator());
            middle.append(Command(kCoordinates));
            menu.entries = Wrap(middle);
        }
        break;
    default:
        break;
    }
    return menu;
}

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
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace CCanvasContextMenus
