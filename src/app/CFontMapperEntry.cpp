/*
 * Adds a File menu action directly after the HTML export entry and runs a two-step flow: choose a
 * font face in an editable list, then show the font mapping dialog for that face over a fresh
 * profile object.
 */
#include "CFontMapperEntry.h"

#include "panels/CCFontMapperDialog.h"
#include "platform/CProfile.h"
#include "text/CCTextDeco.h"

#include <QAction>
#include <QFontDatabase>
#include <QInputDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

QAction* CFontMapperEntry::Add(QMainWindow& frame)
{
    QAction* after = nullptr;
    QMenu* file = nullptr;
    // Every menu under the bar is searched, submenus included; the last matching action wins, and
    // without a match nothing is added and null is returned.
    for (QMenu* menu : frame.menuBar()->findChildren<QMenu*>()) {
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("HTMLファイル出力(&H)...")) {
                file = menu;
                after = action;
            }
        }
    }
    if (!file)
        return nullptr;
    const QList<QAction*> actions = file->actions();
    const qsizetype next = actions.indexOf(after) + 1;
    auto* entry = new QAction(QStringLiteral("HTMLフォント..."), file);
    entry->setObjectName(QStringLiteral("fontMapperEntry"));
    // Inserting before the action that followed the HTML entry places the new one right after it;
    // when the HTML entry is last, null appends.
    file->insertAction(next < actions.size() ? actions[next] : nullptr, entry);
    // The frame is the connection's context, so the connection ends with the frame and the
    // captured reference is not used afterwards.
    QObject::connect(entry, &QAction::triggered, &frame, [&frame] { Run(&frame); });
    return entry;
}

void CFontMapperEntry::Run(QWidget* parent)
{
    QStringList faces = QFontDatabase::families();
    const QString initial = CCTextDeco::DefaultFaceName();
    // The default face is put first when it is not installed, so the initial index is always
    // valid.
    if (!faces.contains(initial))
        faces.prepend(initial);
    bool ok = false;
    const QString face = QInputDialog::getItem(parent, QStringLiteral("フォントの対応"),
                                               QStringLiteral("編集時の指定フォント"), faces,
                                               int(faces.indexOf(initial)), true, &ok);
    // The list is editable, so a typed face is accepted; an empty entry ends the flow like Cancel.
    if (!ok || face.isEmpty())
        return;
    CProfile profile;
    CCFontMapperDialog dialog(face, profile, parent);
    dialog.exec();
}
