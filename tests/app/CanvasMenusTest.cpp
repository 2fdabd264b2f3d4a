// The canvas' context menus as the main window shows them (the command
// route's actions, disabled while nothing handles them) and the temporary
// "挿入" menu that chooses the placement tool.

#include "app/CCanvasMenuBuilder.h"
#include "app/CCommandDispatcher.h"
#include "app/CMainMenu.h"
#include "app/CToolChoice.h"
#include "canvas/CCanvasContextMenus.h"
#include "document/CPlexaDoc.h"
#include "items/CCGridItem.h"
#include "items/CCItemTypes.h"
#include "model/CCData.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// Every command id of a menu, sub-menus included.
void CollectIds(const QList<CCanvasMenuEntry>& entries, QList<int>& ids)
{
    // The walk is depth-first, so a sub-menu's ids appear where the sub-menu stands; separators
    // carry no command and are skipped.
    for (const CCanvasMenuEntry& entry : entries) {
        if (entry.IsSubMenu())
            CollectIds(entry.children, ids);
        else if (!entry.IsSeparator())
            ids.append(entry.id);
    }
}

// One context menu to check: Menu(menu, sub) selects it, and mustHave and mustLack list the
// command ids that must or must not appear in it.
struct MenuCase
{
    int menu;
    int sub;
    QList<int> mustHave;
    QList<int> mustLack;
};

TEST(CanvasMenus, EveryContextMenuCarriesRegisteredCommandsOfItsKind)
{
    // Ids that every checked menu must carry, in addition to its own mustHave list.
    const QList<int> shared = {57643, 57644, 57635, 57634, 57637, 57632, 57642, 32952, 32794, 32795};
    const MenuCase cases[] = {
        {360, 0, {}, {32888, 32938}},
        {361, 0, {32831, 32832, 32833, 32834, 32869, 32839, 32842, 32843, 32838, 32938}, {32835}},
        {361, 1, {32835, 32836, 32837, 32842, 32843, 32838, 32866, 32938}, {32831}},
        {361, 2, {32842, 32843, 32838}, {32938, 32835}},
        {388, 0, {32888, 32891, 32938}, {32936}},
        {389, 0, {32888, 32936, 32938}, {32891}},
        {396, 0, {32888, 32891, 32938, 32897, 32906, 32907, 32919}, {32913}},
    };
    for (const MenuCase& c : cases) {
        // menu * 10 + sub labels the failures, for example 3611 for menu 361, sub 1.
        SCOPED_TRACE(c.menu * 10 + c.sub);
        QList<int> ids;
        CollectIds(CCanvasContextMenus::Menu(c.menu, c.sub).entries, ids);
        // Each id found must be known to CMainMenu::Find, so no entry points at an unregistered
        // command.
        for (int id : ids)
            EXPECT_NE(CMainMenu::Find(id), nullptr) << id << " has no command";
        for (int id : shared + c.mustHave)
            EXPECT_TRUE(ids.contains(id)) << id;
        for (int id : c.mustLack)
            EXPECT_FALSE(ids.contains(id)) << id;
    }
    // Sub numbers beyond those defined give an empty menu rather than failing.
    EXPECT_TRUE(CCanvasContextMenus::Menu(360, 1).entries.isEmpty());
    EXPECT_TRUE(CCanvasContextMenus::Menu(361, 3).entries.isEmpty());
}

TEST(CanvasMenus, ABuiltMenuUsesTheRouteActionsAndGreysWhatNobodyHandles)
{
    QMainWindow frame;
    CCommandDispatcher dispatcher;
    CMainMenu::Build(frame, dispatcher);
    dispatcher.UpdateAll();
    QMenu menu;
    CCanvasMenuBuilder::Fill(menu, CCanvasContextMenus::Menu(396, 0), dispatcher);
    // The context menu holds the dispatcher's own QAction objects, as the pointer comparison
    // shows, so text and enabled state are shared with the main menu.
    EXPECT_EQ(menu.actions().first(), dispatcher.Action(57643));
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("元に戻す(&U)"));
    EXPECT_FALSE(menu.actions().first()->isEnabled()) << "no target on the route handles undo";

    QMenu* corners = nullptr;
    for (QAction* action : menu.actions()) {
        // The sub-menu is found by its exact text, mnemonic included.
        if (action->menu() && action->text() == QStringLiteral("角の数(&H)"))
            corners = action->menu();
    }
    ASSERT_NE(corners, nullptr);
    QStringList texts;
    for (QAction* action : corners->actions())
        texts << action->text();
    // The corner count list skips 13, and the "14" entry carries its command id in the action's
    // data.
    EXPECT_FALSE(texts.contains(QStringLiteral("13")));
    ASSERT_GE(texts.indexOf(QStringLiteral("14")), 0);
    EXPECT_EQ(corners->actions().at(texts.indexOf(QStringLiteral("14")))->data().toInt(), 32907);
}

// Alt+S, L must open the coordinate dialog: no other entry of the 図形
// menu's own level takes its letter.
TEST(CanvasMenus, TheShapeMenuGivesTheCoordinatesTheirOwnLetter)
{
    QMainWindow frame;
    CCommandDispatcher dispatcher;
    CMainMenu::Build(frame, dispatcher);
    QMenu* shape = nullptr;
    for (QAction* action : frame.menuBar()->actions()) {
        if (action->text() == QStringLiteral("図形(&S)"))
            shape = action->menu();
    }
    ASSERT_TRUE(shape);
    QStringList withL;
    for (QAction* action : shape->actions()) {
        const QString text = action->text();
        // The letter after the first '&' is the mnemonic; it is compared upper-cased, so "&l"
        // counts as L too.
        const qsizetype amp = text.indexOf(u'&');
        if (amp >= 0 && amp + 1 < text.size() && text.at(amp + 1).toUpper() == u'L')
            withL.append(text);
    }
    EXPECT_EQ(withL, QStringList{QStringLiteral("座標(&L)")});
}

TEST(CanvasMenus, InsertMenuChoosesThePaletteTools)
{
    QMainWindow frame;
    CCommandDispatcher dispatcher;
    CMainMenu::Build(frame, dispatcher);
    CPlexaDoc doc;
    // The drawing is emptied, so the tool choice is checked with no items present.
    doc.GetData()->items.clear();
    QList<int> chosen;
    // The callback records each chosen tool and hands it to CToolChoice::Choose, with a grid
    // dialog that always answers 5 columns by 3 rows.
    QMenu* insert = CMainMenu::BuildInsertMenu(frame, [&](int tool) {
        chosen.append(tool);
        CToolChoice::Choose(doc, tool, [](int& columns, int& rows) {
            columns = 5;
            rows = 3;
            return true;
        });
    });
    ASSERT_NE(insert, nullptr);
    // It stands before the View menu.
    const QList<QAction*> bar = frame.menuBar()->actions();
    // Index of the menu bar entry with exactly that text, or -1 when there is none.
    const auto position = [&bar](const QString& title) {
        for (int i = 0; i < bar.size(); ++i) {
            if (bar[i]->text() == title)
                return i;
        }
        return -1;
    };
    // Adjacent means the Insert index plus one equals the View index.
    EXPECT_EQ(position(QStringLiteral("挿入(&I)")) + 1, position(QStringLiteral("表示(&V)")));

    QAction* rect = nullptr;
    QAction* grid = nullptr;
    for (QAction* action : insert->actions()) {
        if (action->text() == QStringLiteral("四角形"))
            rect = action;
        if (action->text() == QStringLiteral("格子"))
            grid = action;
    }
    ASSERT_TRUE(rect && grid);
    EXPECT_TRUE(grid->isEnabled());
    // Triggering the grid entry runs the dialog callback and leaves a grid prototype with its 5
    // columns and 3 rows.
    grid->trigger();
    ASSERT_NE(doc.GetPrototype(), nullptr);
    EXPECT_EQ(doc.GetPrototype()->GetTypeId(), CCTypeId::GridItem);
    EXPECT_EQ(std::static_pointer_cast<CCGridItem>(doc.GetPrototype())->columns, 5);
    EXPECT_EQ(std::static_pointer_cast<CCGridItem>(doc.GetPrototype())->rows, 3);
    // A later choice replaces the prototype, and the tools are recorded in the order they were
    // chosen.
    rect->trigger();
    EXPECT_EQ(chosen, QList<int>({CCTool::Grid, CCTool::Rect}));
    EXPECT_EQ(doc.GetToolIndex(), CCTool::Rect);
    ASSERT_NE(doc.GetPrototype(), nullptr);
    EXPECT_EQ(doc.GetPrototype()->GetTypeId(), CCTypeId::RectItem);

    // A cancelled grid dialog cancels the placement: plain selection.
    CToolChoice::Choose(doc, CCTool::Grid, [](int&, int&) { return false; });
    EXPECT_EQ(doc.GetToolIndex(), CCTool::Select);
    EXPECT_EQ(doc.GetPrototype(), nullptr);
    // An empty dialog callback is passed for a tool that needs no dialog.
    CToolChoice::Choose(doc, CCTool::RangeSelect, {});
    EXPECT_EQ(doc.GetToolIndex(), CCTool::RangeSelect);
}

} // namespace
