#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CCommandDispatcher;
class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

// One command as the menus show it: its text (with the mnemonic), its
// shortcuts, its toolbar icon and whether it carries a check mark.
struct CCommandInfo
{
    int id = 0;
    QString text;
    QList<QKeySequence> shortcuts;
    QString icon;        // resource path, empty when the command has no button
    bool checkable = false;
};

// The menu bar and toolbar 128 of the main window. Every command exists as
// one QAction registered with the dispatcher, which enables it only while a
// target on the route handles it.
class CMainMenu
{
public:
    // Every command of the menu bar, in no particular order.
    static const QList<CCommandInfo>& Commands();
    static const CCommandInfo* Find(int id);
    // Toolbar 128: command ids, 0 for a separator.
    static const QList<int>& ToolbarLayout();

    // Builds the menus and the toolbar on `frame` and registers every action.
    static void Build(QMainWindow& frame, CCommandDispatcher& dispatcher);

    // Shows `files` (newest first) as the recent-file entries of the File
    // menu; with none, one disabled "最近使ったファイル" entry stands there.
    static void ShowRecentFiles(CCommandDispatcher& dispatcher, const QStringList& files);
    // "&1 name" as the File menu lists entry `index` (0-based).
    static QString RecentFileText(int index, const QString& path);

    static QToolBar* Toolbar(QMainWindow& frame);

    // The "挿入" menu, standing in for the item palette until the side panel
    // has one: one entry per selection and placement tool with the palette's
    // names, placed before the View menu. `choose` receives the tool index;
    // tools the editor cannot start yet are greyed.
    static QMenu* BuildInsertMenu(QMainWindow& frame, const std::function<void(int tool)>& choose);
};
