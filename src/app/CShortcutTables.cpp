#include "CShortcutTables.h"

#include "app/CCommandDispatcher.h"
#include "platform/CCommandIds.h"
#include "canvas/CCanvasKeys.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

using namespace CCommandIds;

namespace {

constexpr int kVkBack = 0x08;
constexpr int kVkInsert = 0x2D;
constexpr int kVkDelete = 0x2E;

QList<CShortcut> MainTable()
{
    using T = CShortcutTables;
    return {
        {ID_EDIT_COPY, T::Ctrl, 'C'},
        {ID_EDIT_COPY, T::Ctrl, kVkInsert},
        {ID_EDIT_CUT, T::Shift, kVkDelete},
        {ID_EDIT_CUT, T::Ctrl, 'X'},
        {ID_EDIT_PASTE, T::Ctrl, 'V'},
        {ID_EDIT_PASTE, T::Shift, kVkInsert},
        {ID_EDIT_CLEAR, 0, kVkDelete},
        {ID_EDIT_UNDO, T::Alt, kVkBack},
        {ID_EDIT_UNDO, T::Ctrl, 'Z'},
        {ID_EDIT_REDO, T::Ctrl, 'Y'},
        {ID_EDIT_SELECT_ALL, T::Ctrl, 'A'},
        {ID_FILE_NEW, T::Ctrl, 'N'},
        {ID_FILE_OPEN, T::Ctrl, 'O'},
        {ID_FILE_SAVE, T::Ctrl, 'S'},
        {ID_FILE_PRINT, T::Ctrl, 'P'},
    };
}

QList<CShortcut> PanelTable()
{
    using T = CShortcutTables;
    return {
        {ID_EDIT_UNDO, T::Alt, kVkBack},
        {ID_EDIT_UNDO, T::Ctrl, 'Z'},
        {ID_EDIT_REDO, T::Ctrl, 'Y'},
        {ID_FILE_NEW, T::Ctrl, 'N'},
        {ID_FILE_OPEN, T::Ctrl, 'O'},
        {ID_FILE_SAVE, T::Ctrl, 'S'},
        {ID_FILE_PRINT, T::Ctrl, 'P'},
    };
}

int QtKeyOf(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    switch (vk) {
    case kVkBack: return Qt::Key_Backspace;
    case kVkInsert: return Qt::Key_Insert;
    case kVkDelete: return Qt::Key_Delete;
    default: return 0;
    }
}

} // namespace

const QList<CShortcut>& CShortcutTables::Main()
{
    static const QList<CShortcut> table = MainTable();
    return table;
}

const QList<CShortcut>& CShortcutTables::Panel()
{
    static const QList<CShortcut> table = PanelTable();
    return table;
}

int CShortcutTables::Find(const QList<CShortcut>& table, int modifiers, int vk)
{
    for (const CShortcut& entry : table) {
        if (entry.modifiers == modifiers && entry.vk == vk)
            return entry.command;
    }
    return 0;
}

int CShortcutTables::ModifiersOf(Qt::KeyboardModifiers modifiers)
{
    int mask = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        mask |= Shift;
    if (modifiers.testFlag(Qt::ControlModifier))
        mask |= Ctrl;
    if (modifiers.testFlag(Qt::AltModifier))
        mask |= Alt;
    return mask;
}

QList<QKeySequence> CShortcutTables::KeysFor(const QList<CShortcut>& table, int command)
{
    QList<QKeySequence> keys;
    for (const CShortcut& entry : table) {
        if (entry.command != command)
            continue;
        int combination = QtKeyOf(entry.vk);
        if (entry.modifiers & Shift)
            combination |= Qt::SHIFT;
        if (entry.modifiers & Ctrl)
            combination |= Qt::CTRL;
        if (entry.modifiers & Alt)
            combination |= Qt::ALT;
        keys.append(QKeySequence(combination));
    }
    return keys;
}

CShortcutFilter::CShortcutFilter(const QList<CShortcut>& table, CCommandDispatcher& dispatcher, QObject* parent)
    : QObject(parent), m_table(table), m_dispatcher(dispatcher)
{
}

void CShortcutFilter::Watch(QWidget* root)
{
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool CShortcutFilter::IsMainKey(const QKeyEvent& key)
{
    const int vk = CCanvasKeys::VirtualKeyFor(key.key());
    return vk != 0
        && CShortcutTables::Find(CShortcutTables::Main(), CShortcutTables::ModifiersOf(key.modifiers()), vk) != 0;
}

int CShortcutFilter::CommandFor(const QKeyEvent& key) const
{
    const int vk = CCanvasKeys::VirtualKeyFor(key.key());
    if (vk == 0)
        return 0;
    return CShortcutTables::Find(m_table, CShortcutTables::ModifiersOf(key.modifiers()), vk);
}

bool CShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The table wins over the edit boxes' own handling of the same keys and
    // over the window-wide menu shortcuts: claim the key at the override
    // stage, run the command when it arrives as a key press.
    if (event->type() == QEvent::ChildPolished) {
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            Watch(child);
    }
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (const int command = CommandFor(*key)) {
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
            } else {
                m_dispatcher.Execute(command);
            }
            return true;
        }
        // A key of the main window's table that this table lacks (Delete,
        // the clipboard keys, select all) stays with the focused widget: it
        // never reaches the drawing from here.
        if (event->type() == QEvent::ShortcutOverride && IsMainKey(*key)) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
