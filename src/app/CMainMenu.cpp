/*
 * Builds the main window's command set once as a static table, turns each entry into one disabled
 * QAction handed to the dispatcher, and hangs those same actions in the menu bar, the standard
 * toolbar and the arranging toolbar, so a menu entry and its button share enabled and checked
 * state. Every layout list uses 0 as a separator marker. The Insert menu is built separately and
 * slotted in before the View menu. The recent-file entries are a fixed number of actions whose
 * text and visibility ShowRecentFiles rewrites. Toolbar finds nothing and ShowRecentFiles changes
 * nothing until Build has run.
 */
#include "CMainMenu.h"

#include "app/CCommandDispatcher.h"
#include "platform/CCommandIds.h"
#include "app/CToolChoice.h"
#include "items/CCItemTypes.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

using namespace CCommandIds;

namespace {

// Marks a separator in every id list here, so no command may use id 0: AddAll, the toolbar loops
// and the arrange loop would draw a line instead of its action.
constexpr int kSeparator = 0;
// Object name Build gives the standard toolbar; Toolbar looks it up by this name, so the two must
// match.
const QString kToolbarName = QStringLiteral("toolbar128");
// Object name of the disabled "最近使ったファイル" entry, which ShowRecentFiles finds by name so it shows
// only while the list is empty.
const QString kRecentPlaceholderName = QStringLiteral("recentFilesPlaceholder");

// Lists every command once with its text, shortcuts, icon resource and checkable flag; the order
// here does not decide menu order, which Build sets separately. A command with two shortcuts
// listens to both, e.g. redo on Ctrl+Y and Ctrl+Shift+Z.
QList<CCommandInfo> BuildCommands()
{
    using K = QKeySequence;
    QList<CCommandInfo> c = {
        {ID_FILE_NEW, QStringLiteral("新規作成(&N)"), {K(Qt::CTRL | Qt::Key_N)}, QStringLiteral(":/icons/new.svg")},
        {ID_FILE_OPEN, QStringLiteral("開く(&O)..."), {K(Qt::CTRL | Qt::Key_O)}, QStringLiteral(":/icons/open.svg")},
        {ID_FILE_SAVE, QStringLiteral("上書き保存(&S)"), {K(Qt::CTRL | Qt::Key_S)}, QStringLiteral(":/icons/save.svg")},
        {ID_FILE_SAVE_AS, QStringLiteral("名前を付けて保存(&A)..."), {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, {}},
        {ID_EXPORT_IMAGE, QStringLiteral("画像ファイル出力(&I)..."), {}, {}},
        {ID_EXPORT_HTML, QStringLiteral("HTMLファイル出力(&H)..."), {}, {}},
        {ID_EXPORT_SVG, QStringLiteral("SVGファイル出力..."), {}, {}},
        {ID_EXPORT_PDF, QStringLiteral("PDFファイル出力..."), {}, {}},
        {ID_FILE_PRINT, QStringLiteral("印刷(&P)..."), {K(Qt::CTRL | Qt::Key_P)}, QStringLiteral(":/icons/print.svg")},
        {ID_FILE_PRINT_DIRECT, QStringLiteral("クイック印刷(&Q)"), {}, {}},
        {ID_FILE_PRINT_PREVIEW, QStringLiteral("印刷プレビュー(&V)"), {}, {}},
        {ID_FILE_PRINT_SETUP, QStringLiteral("プリンターの設定(&R)..."), {}, {}},
        {ID_APP_EXIT, QStringLiteral("アプリケーションの終了(&X)"), {K(Qt::CTRL | Qt::Key_Q)}, {}},

        {ID_EDIT_UNDO, QStringLiteral("元に戻す(&U)"), {K(Qt::CTRL | Qt::Key_Z), K(Qt::ALT | Qt::Key_Backspace)},
         QStringLiteral(":/icons/undo.svg")},
        {ID_EDIT_REDO, QStringLiteral("やり直す(&R)"), {K(Qt::CTRL | Qt::Key_Y), K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
         QStringLiteral(":/icons/redo.svg")},
        {ID_EDIT_CUT, QStringLiteral("切り取り(&T)"), {K(Qt::CTRL | Qt::Key_X), K(Qt::SHIFT | Qt::Key_Delete)},
         QStringLiteral(":/icons/cut.svg")},
        {ID_EDIT_COPY, QStringLiteral("コピー(&C)"), {K(Qt::CTRL | Qt::Key_C), K(Qt::CTRL | Qt::Key_Insert)},
         QStringLiteral(":/icons/copy.svg")},
        {ID_COPY_WHOLE_CANVAS, QStringLiteral("キャンバス全体をコピー(&F)"), {}, {}},
        {ID_EDIT_PASTE, QStringLiteral("貼り付け(&P)"), {K(Qt::CTRL | Qt::Key_V), K(Qt::SHIFT | Qt::Key_Insert)},
         QStringLiteral(":/icons/paste.svg")},
        {ID_EDIT_CLEAR, QStringLiteral("削除(&D)"), {K(Qt::Key_Delete)}, {}},
        {ID_EDIT_SELECT_ALL, QStringLiteral("すべて選択(&A)"), {K(Qt::CTRL | Qt::Key_A)}, {}},
        {ID_EDIT_DUPLICATE, QStringLiteral("複製(&L)"), {K(Qt::CTRL | Qt::Key_D)}, {}},
        {ID_INSERT_PICTURE_FILE, QStringLiteral("画像ファイル(&F)..."), {}, {}},
        {ID_BRING_TO_FRONT, QStringLiteral("最前面へ(&O)"), {}, {}},
        {ID_SEND_TO_BACK, QStringLiteral("最背面へ(&K)"), {}, {}},

        {ID_ADJUST_ASPECT, QStringLiteral("縦横比を調整(&N)"), {}, {}},
        {ID_CONVERT_TO_POLYGON, QStringLiteral("自由多角形に変換(&V)"), {}, {}},
        {ID_ORIGINAL_SIZE, QStringLiteral("元のサイズ(&S)"), {}, {}},
        {ID_COORDINATES, QStringLiteral("座標(&L)"), {}, {}},
        {ID_LINE_STRAIGHT, QStringLiteral("直線(&L)"), {}, {}, true},
        {ID_LINE_ARC, QStringLiteral("弧(&A)"), {}, {}, true},
        {ID_LINE_BEZIER, QStringLiteral("ベジェ曲線(&B)"), {}, {}, true},
        {ID_INSERT_POINT, QStringLiteral("点を挿入して2線分にする(&I)"), {}, {}},
        {ID_ROTATE_SEGMENT_LEVEL, QStringLiteral("線分が水平になるよう回転(&Z)"), {}, {}},
        {ID_DELETE_SEGMENT, QStringLiteral("線分を削除(&E)"), {}, {}},
        {ID_DELETE_POINT, QStringLiteral("点を削除(&N)"), {}, {}},
        {ID_CUT_LINE, QStringLiteral("線を切る(&X)"), {}, {}},
        {ID_JOIN_NEAREST_END, QStringLiteral("最寄りの線の端とつなぐ(&B)"), {}, {}},
        {ID_FLIP_HORIZONTAL, QStringLiteral("左右反転(&H)"), {}, {}},
        {ID_FLIP_VERTICAL, QStringLiteral("上下反転(&V)"), {}, {}},
        {ID_REVERSE_POINTS, QStringLiteral("始点と終点を入れ替える(&S)"), {}, {}},
        {ID_MAKE_START_POINT, QStringLiteral("開始点・終了点にする(&J)"), {}, {}},

        {ID_VIEW_TOOLBAR, QStringLiteral("ツール バー(&T)"), {}, {}, true},
        {ID_VIEW_STATUS_BAR, QStringLiteral("ステータス バー(&S)"), {}, {}, true},
        {ID_GRID, QStringLiteral("グリッド(&G)"), {}, {}, true},
        {ID_GRID_SETTINGS, QStringLiteral("グリッド設定(&H)"), {}, {}},
        {ID_ZOOM_FIT_CANVAS, QStringLiteral("キャンバス全体を表示(&W)"), {K(Qt::CTRL | Qt::Key_9)}, {}},
        {ID_ZOOM_FIT_SELECTION, QStringLiteral("選択範囲を表示(&E)"), {K(Qt::CTRL | Qt::Key_8)}, {}},
        {ID_ZOOM_100, QStringLiteral("100%で表示(&1)"), {K(Qt::CTRL | Qt::Key_0)}, {}},
        {ID_ZOOM_IN, QStringLiteral("拡大(&I)"), {K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)}, {}},
        {ID_ZOOM_OUT, QStringLiteral("縮小(&O)"), {K(Qt::CTRL | Qt::Key_Minus)}, {}},
        {ID_APP_ABOUT, QStringLiteral("バージョン情報(&A)..."), {}, QStringLiteral(":/icons/about.svg")},
        {ID_DELETE_SETTINGS_ON_EXIT, QStringLiteral("終了時レジストリから設定を削除(&U)"), {}, {}, true},

        {ID_ALIGN_LEFT, QStringLiteral("左揃え(&L)"), {}, QStringLiteral(":/icons/align-left.svg")},
        {ID_ALIGN_CENTER, QStringLiteral("左右中央揃え(&C)"), {}, QStringLiteral(":/icons/align-center.svg")},
        {ID_ALIGN_RIGHT, QStringLiteral("右揃え(&R)"), {}, QStringLiteral(":/icons/align-right.svg")},
        {ID_ALIGN_TOP, QStringLiteral("上揃え(&T)"), {}, QStringLiteral(":/icons/align-top.svg")},
        {ID_ALIGN_MIDDLE, QStringLiteral("上下中央揃え(&M)"), {}, QStringLiteral(":/icons/align-middle.svg")},
        {ID_ALIGN_BOTTOM, QStringLiteral("下揃え(&B)"), {}, QStringLiteral(":/icons/align-bottom.svg")},
        {ID_DISTRIBUTE_HORIZONTALLY, QStringLiteral("左右に整列(&H)"), {},
         QStringLiteral(":/icons/distribute-horizontally.svg")},
        {ID_DISTRIBUTE_VERTICALLY, QStringLiteral("上下に整列(&V)"), {},
         QStringLiteral(":/icons/distribute-vertically.svg")},
        {ID_SAME_WIDTH, QStringLiteral("幅を揃える(&W)"), {}, {}},
        {ID_SAME_HEIGHT, QStringLiteral("高さを揃える(&E)"), {}, {}},
        {ID_VIEW_GRID_DOTS, QStringLiteral("グリッドを表示(&D)"), {}, {}, true},
        {ID_EDIT_LABEL, QStringLiteral("ラベルを編集(&B)"), {K(Qt::Key_F2)}, {}},
    };
    // One checkable entry per corner count, labelled with the number; ids in the range for which
    // CornerCountFor gives 0 get no command at all, and Build skips the same ids.
    for (int id = ID_CORNERS_FIRST; id <= ID_CORNERS_LAST; ++id) {
        if (const int corners = CornerCountFor(id))
            c.append({id, QString::number(corners), {}, {}, true});
    }
    // The recent-file commands start with empty text; ShowRecentFiles fills it in later.
    for (int i = 0; i < kRecentFileCount; ++i)
        c.append({ID_FILE_MRU_FILE1 + i, QString(), {}, {}});
    return c;
}

// Places the dispatcher's registered action for id in the menu and returns it so the caller can
// adjust it further, as the recent-file loop does with setVisible.
QAction* Add(QMenu* menu, CCommandDispatcher& dispatcher, int id)
{
    QAction* action = dispatcher.Action(id);
    menu->addAction(action);
    return action;
}

// Adds the ids in order, turning each kSeparator into a menu separator.
void AddAll(QMenu* menu, CCommandDispatcher& dispatcher, std::initializer_list<int> ids)
{
    for (const int id : ids) {
        if (id == kSeparator)
            menu->addSeparator();
        else
            Add(menu, dispatcher, id);
    }
}

} // namespace

// Built on the first call and kept for the program's life, so the pointers Find returns stay
// valid.
const QList<CCommandInfo>& CMainMenu::Commands()
{
    static const QList<CCommandInfo> commands = BuildCommands();
    return commands;
}

// Linear search over the table; returns null for an id with no entry.
const CCommandInfo* CMainMenu::Find(int id)
{
    for (const CCommandInfo& info : Commands()) {
        if (info.id == id)
            return &info;
    }
    return nullptr;
}

// Same separator convention as AddAll; Build walks this list to fill the standard toolbar.
const QList<int>& CMainMenu::ToolbarLayout()
{
    static const QList<int> layout = {
        ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, kSeparator, ID_EDIT_UNDO, ID_EDIT_REDO, kSeparator,
        ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, kSeparator, ID_FILE_PRINT, ID_APP_ABOUT,
    };
    return layout;
}

// Each command's action is owned by frame and registered before any menu is built, because the
// menus and toolbars fetch the actions back from the dispatcher by id.
void CMainMenu::Build(QMainWindow& frame, CCommandDispatcher& dispatcher)
{
    for (const CCommandInfo& info : Commands()) {
        auto* action = new QAction(info.text, &frame);
        action->setShortcuts(info.shortcuts);
        action->setCheckable(info.checkable);
        if (!info.icon.isEmpty())
            action->setIcon(QIcon(info.icon));
        // Every action starts disabled; the dispatcher turns it on once a target on the route
        // handles the command.
        action->setEnabled(false);
        dispatcher.AddAction(info.id, action);
    }

    QMenuBar* bar = frame.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("ファイル(&F)"));
    AddAll(file, dispatcher, {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, kSeparator,
                              ID_EXPORT_IMAGE, ID_EXPORT_HTML, ID_EXPORT_SVG, ID_EXPORT_PDF, kSeparator, ID_FILE_PRINT,
                              ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, kSeparator});
    // The placeholder is not a command: it is a plain File menu entry, disabled so it cannot be
    // chosen, sitting just above the recent-file actions.
    QAction* placeholder = file->addAction(QStringLiteral("最近使ったファイル"));
    placeholder->setObjectName(kRecentPlaceholderName);
    placeholder->setEnabled(false);
    // Every recent-file slot exists from the start but stays hidden until ShowRecentFiles gives it
    // a path.
    for (int i = 0; i < kRecentFileCount; ++i)
        Add(file, dispatcher, ID_FILE_MRU_FILE1 + i)->setVisible(false);
    AddAll(file, dispatcher, {kSeparator, ID_APP_EXIT});

    QMenu* edit = bar->addMenu(QStringLiteral("編集(&E)"));
    AddAll(edit, dispatcher, {ID_EDIT_UNDO, ID_EDIT_REDO, kSeparator, ID_EDIT_CUT, ID_EDIT_COPY,
                              ID_COPY_WHOLE_CANVAS, ID_EDIT_PASTE, ID_EDIT_CLEAR, kSeparator,
                              ID_EDIT_SELECT_ALL, ID_EDIT_DUPLICATE, ID_EDIT_LABEL, kSeparator, ID_BRING_TO_FRONT,
                              ID_SEND_TO_BACK});

    QMenu* shape = bar->addMenu(QStringLiteral("図形(&S)"));
    AddAll(shape, dispatcher, {ID_ADJUST_ASPECT, ID_CONVERT_TO_POLYGON, ID_ORIGINAL_SIZE, ID_COORDINATES, kSeparator});
    // "座標(&L)" comes first in this menu: the line kinds take another letter
    // here, so that Alt+S, L opens the coordinate dialog at once.
    QMenu* lineKind = shape->addMenu(QStringLiteral("線種変更(&K)"));
    AddAll(lineKind, dispatcher, {ID_LINE_STRAIGHT, ID_LINE_ARC, ID_LINE_BEZIER});
    AddAll(shape, dispatcher, {ID_INSERT_POINT, ID_ROTATE_SEGMENT_LEVEL, ID_DELETE_SEGMENT, ID_DELETE_POINT,
                               ID_CUT_LINE, ID_JOIN_NEAREST_END, kSeparator, ID_FLIP_HORIZONTAL,
                               ID_FLIP_VERTICAL, ID_REVERSE_POINTS, ID_MAKE_START_POINT, kSeparator});
    QMenu* corners = shape->addMenu(QStringLiteral("角の数(&H)"));
    // Same id filter as BuildCommands, so every corner command that exists appears here.
    for (int id = ID_CORNERS_FIRST; id <= ID_CORNERS_LAST; ++id) {
        if (CornerCountFor(id))
            Add(corners, dispatcher, id);
    }
    shape->addSeparator();
    // Shift held while choosing aligns to the first selected item.
    QMenu* arrange = shape->addMenu(QStringLiteral("整列(&R)"));
    arrange->setObjectName(QStringLiteral("arrangeMenu"));
    // kArrangeLayout is read with the same 0-for-separator convention as the other lists.
    for (const int id : kArrangeLayout) {
        if (id == kSeparator)
            arrange->addSeparator();
        else
            Add(arrange, dispatcher, id);
    }

    QMenu* view = bar->addMenu(QStringLiteral("表示(&V)"));
    AddAll(view, dispatcher, {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, kSeparator, ID_ZOOM_FIT_CANVAS,
                              ID_ZOOM_FIT_SELECTION, ID_ZOOM_100, ID_ZOOM_IN, ID_ZOOM_OUT, kSeparator, ID_GRID,
                              ID_GRID_SETTINGS, ID_VIEW_GRID_DOTS});

    QMenu* help = bar->addMenu(QStringLiteral("ヘルプ(&H)"));
    AddAll(help, dispatcher, {ID_APP_ABOUT, kSeparator, ID_DELETE_SETTINGS_ON_EXIT});

    QToolBar* toolbar = frame.addToolBar(QStringLiteral("標準"));
    toolbar->setObjectName(kToolbarName);
    // Fixed in place, and named above so Toolbar can find it again.
    toolbar->setMovable(false);
    for (const int id : ToolbarLayout()) {
        if (id == kSeparator)
            toolbar->addSeparator();
        else
            toolbar->addAction(dispatcher.Action(id));
    }
    // The aligning and distributing commands, beside the standard bar.
    QToolBar* arrangeBar = frame.addToolBar(QStringLiteral("整列"));
    arrangeBar->setObjectName(QStringLiteral("arrangeToolbar"));
    arrangeBar->setMovable(false);
    // The ids are cast to int so the braced list deduces a single element type together with
    // kSeparator.
    for (const int id : {int(ID_ALIGN_LEFT), int(ID_ALIGN_CENTER), int(ID_ALIGN_RIGHT), int(ID_ALIGN_TOP),
                         int(ID_ALIGN_MIDDLE), int(ID_ALIGN_BOTTOM),
                         kSeparator, int(ID_DISTRIBUTE_HORIZONTALLY), int(ID_DISTRIBUTE_VERTICALLY)}) {
        if (id == kSeparator)
            arrangeBar->addSeparator();
        else
            arrangeBar->addAction(dispatcher.Action(id));
    }
}

// Finds the View menu by its exact title; if several match the last wins, and if none does, before
// stays null and Qt appends the Insert menu at the end of the bar. The title here must therefore
// track the one Build uses.
QMenu* CMainMenu::BuildInsertMenu(QMainWindow& frame, const std::function<void(int tool)>& choose)
{
    QMenuBar* bar = frame.menuBar();
    auto* insert = new QMenu(QStringLiteral("挿入(&I)"), bar);
    insert->setObjectName(QStringLiteral("insertMenu"));
    QAction* before = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->text() == QStringLiteral("表示(&V)"))
            before = action;
    }
    bar->insertMenu(before, insert);
    // Each entry's action stores its tool in data and calls choose with that tool index; choose is
    // copied into each lambda, so the caller's function object need not outlive this call, and the
    // connection's context is insert, so it ends with the menu.
    for (const CToolChoice::Entry& entry : CToolChoice::Entries()) {
        QAction* action = insert->addAction(entry.text);
        action->setData(entry.tool);
        // Availability is read only once, when the menu is built.
        action->setEnabled(CToolChoice::IsAvailable(entry.tool));
        const int tool = entry.tool;
        QObject::connect(action, &QAction::triggered, insert, [choose, tool] { choose(tool); });
        // A separator follows the RangeSelect entry, splitting it from the entries after it.
        if (entry.tool == CCTool::RangeSelect)
            insert->addSeparator();
    }
    return insert;
}

// Null when Build has not yet run on frame.
QToolBar* CMainMenu::Toolbar(QMainWindow& frame)
{
    return frame.findChild<QToolBar*>(kToolbarName);
}

QString CMainMenu::RecentFileText(int index, const QString& path)
{
    // The number is the mnemonic; an ampersand in the name is shown as itself.
    QString name = QDir::toNativeSeparators(path);
    // Doubling each ampersand keeps it literal: a path a&b becomes a&&b and is displayed as a&b.
    name.replace(u'&', QStringLiteral("&&"));
    // The index is 0-based and the shown number 1-based: index 2 with path a&b gives "&3 a&&b",
    // shown as "3 a&b" with the 3 as mnemonic.
    return QStringLiteral("&%1 %2").arg(index + 1).arg(name);
}

// Only the first kRecentFileCount paths are shown; any further entries in files are ignored.
void CMainMenu::ShowRecentFiles(CCommandDispatcher& dispatcher, const QStringList& files)
{
    QAction* first = dispatcher.Action(ID_FILE_MRU_FILE1);
    // No registered first action means Build has not run, so there is nothing to update.
    if (!first)
        return;
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = dispatcher.Action(ID_FILE_MRU_FILE1 + i);
        const bool used = i < files.size();
        action->setVisible(used);
        // Unused slots are hidden and their old text is cleared.
        action->setText(used ? RecentFileText(i, files.at(i)) : QString());
    }
    // The actions are parented to the frame and findChild searches recursively, so it reaches the
    // placeholder that the File menu owns.
    if (QAction* placeholder = first->parent()->findChild<QAction*>(kRecentPlaceholderName))
        placeholder->setVisible(files.isEmpty());
}
