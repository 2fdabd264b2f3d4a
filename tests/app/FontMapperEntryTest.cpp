// The File menu's "HTMLフォント..." entry, which opens the font mapping
// dialog until the text panel's button does.

#include "app/CCommandDispatcher.h"
#include "app/CFontMapperEntry.h"
#include "app/CMainMenu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

TEST(FontMapperEntry, StandsRightAfterTheHtmlExport)
{
    QMainWindow frame;
    CCommandDispatcher dispatcher;
    CMainMenu::Build(frame, dispatcher);
    QAction* entry = CFontMapperEntry::Add(frame);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("HTMLフォント..."));
    auto* menu = qobject_cast<QMenu*>(entry->parent());
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    const qsizetype at = actions.indexOf(entry);
    ASSERT_GT(at, 0);
    EXPECT_EQ(actions[at - 1]->text(), QStringLiteral("HTMLファイル出力(&H)..."));
    EXPECT_TRUE(entry->isEnabled());
}
