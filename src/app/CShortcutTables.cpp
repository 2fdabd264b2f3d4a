/*
 * Builds the editor's two shortcut tables once, as function-local statics, and translates between
 * Qt key events and the tables' (modifier mask, virtual key) entries. CommandForKey maps a Qt key
 * through KeyOf and ModifiersOf and looks it up with Find. KeysFor goes the other way for menu
 * labels through QtKeyOf. CShortcutFilter installs itself on a window and its descendants, claims
 * matching keys at the ShortcutOverride stage, and runs the command through the dispatcher on the
 * KeyPress that follows.
 */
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
// The keys of the zoom steps: "+" (wherever the layout has it), the "=" key
// that carries "+" on many layouts, and "-".
constexpr int kVkAdd = 0x6B;
// QtKeyOf maps this key to Qt::Key_Equal and KeyOf maps it back, so the "=" entry shows in a menu
// as Ctrl+= while still running zoom in.
constexpr int kVkOemPlus = 0xBB;
constexpr int kVkOemMinus = 0xBD;
constexpr int kVkF2 = 0x71;

// Beside the design's table: the keys users of this desktop expect.
QList<CShortcut> DesktopKeys()
{
    using T = CShortcutTables;
    // Appended after each table's own entries; Find returns the first match, so for a key listed
    // twice the earlier entry's command wins.
    return {
        {ID_EDIT_REDO, T::Ctrl | T::Shift, 'Z'},
        {ID_FILE_SAVE_AS, T::Ctrl | T::Shift, 'S'},
        {ID_APP_EXIT, T::Ctrl, 'Q'},
        {ID_EDIT_DUPLICATE, T::Ctrl, 'D'},
        {ID_ZOOM_IN, T::Ctrl, kVkAdd},
        {ID_ZOOM_IN, T::Ctrl, kVkOemPlus},
        {ID_ZOOM_OUT, T::Ctrl, kVkOemMinus},
        {ID_ZOOM_100, T::Ctrl, '0'},
        {ID_ZOOM_FIT_SELECTION, T::Ctrl, '8'},
        {ID_ZOOM_FIT_CANVAS, T::Ctrl, '9'},
        {ID_EDIT_LABEL, 0, kVkF2},
    };
}

QList<CShortcut> MainTable()
{
    using T = CShortcutTables;
    QList<CShortcut> table = {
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
    return table + DesktopKeys();
}

QList<CShortcut> PanelTable()
{
    using T = CShortcutTables;
    QList<CShortcut> table = {
        {ID_EDIT_UNDO, T::Alt, kVkBack},
        {ID_EDIT_UNDO, T::Ctrl, 'Z'},
        {ID_EDIT_REDO, T::Ctrl, 'Y'},
        {ID_FILE_NEW, T::Ctrl, 'N'},
        {ID_FILE_OPEN, T::Ctrl, 'O'},
        {ID_FILE_SAVE, T::Ctrl, 'S'},
        {ID_FILE_PRINT, T::Ctrl, 'P'},
    };
    return table + DesktopKeys();   // none of them is an edit box's own key
}

// Inverse of KeyOf for the keys the tables hold. Letters and digits share their character code
// with the vk, e.g. 'D' gives Qt::Key_A + 3, which is Qt::Key_D; any other unlisted vk gives 0.
int QtKeyOf(int vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + (vk - '0');
    switch (vk) {
    case kVkBack: return Qt::Key_Backspace;
    case kVkInsert: return Qt::Key_Insert;
    case kVkDelete: return Qt::Key_Delete;
    case kVkAdd: return Qt::Key_Plus;
    case kVkOemPlus: return Qt::Key_Equal;
    case kVkOemMinus: return Qt::Key_Minus;
    case kVkF2: return Qt::Key_F2;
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

// Linear scan in which the mask must be equal, not merely contained, so Ctrl+Shift+Z (12) never
// matches the Ctrl+Z entry (8).
int CShortcutTables::Find(const QList<CShortcut>& table, int modifiers, int vk)
{
    for (const CShortcut& entry : table) {
        if (entry.modifiers == modifiers && entry.vk == vk)
            return entry.command;
    }
    return 0;
}

// Only the three zoom keys are mapped here; every other key goes to CCanvasKeys::VirtualKeyFor,
// and a 0 from it makes CommandForKey answer 0.
int CShortcutTables::KeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Plus: return kVkAdd;
    case Qt::Key_Equal: return kVkOemPlus;
    case Qt::Key_Minus: return kVkOemMinus;
    default: return CCanvasKeys::VirtualKeyFor(qtKey);
    }
}

int CShortcutTables::CommandForKey(const QList<CShortcut>& table, const QKeyEvent& key)
{
    const int vk = KeyOf(key.key());
    if (vk == 0)
        return 0;
    const int modifiers = ModifiersOf(key.modifiers());
    // Example: on a layout where "+" is shifted, Ctrl+"+" arrives as Key_Plus, giving kVkAdd with
    // mask Ctrl|Shift = 12. No entry has 12, so the retry with mask 8 finds ID_ZOOM_IN.
    if (const int command = Find(table, modifiers, vk))
        return command;
    // "+" is a shifted key on most layouts: Ctrl+Shift+"+" is Ctrl+"+".
    if (vk == kVkAdd && (modifiers & Shift))
        return Find(table, modifiers & ~Shift, vk);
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
        // Each matching entry gives one sequence, so copy in the main table gets two, Ctrl+C and
        // Ctrl+Insert, in table order.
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

// Covers the widgets that exist now; widgets added later reach the ChildPolished branch of
// eventFilter, which calls Watch for them and their children.
void CShortcutFilter::Watch(QWidget* root)
{
    root->installEventFilter(this);
    for (QWidget* child : root->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool CShortcutFilter::IsMainKey(const QKeyEvent& key)
{
    return CShortcutTables::CommandForKey(CShortcutTables::Main(), key) != 0;
}

int CShortcutFilter::CommandFor(const QKeyEvent& key) const
{
    return CShortcutTables::CommandForKey(m_table, key);
}

bool CShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The table wins over the edit boxes' own handling of the same keys and
    // over the window-wide menu shortcuts: claim the key at the override
    // stage, run the command when it arrives as a key press.
    if (event->type() == QEvent::ChildPolished) {
        // ChildPolished arrives at the filtered parent, so each new child gets the filter before
        // it can receive keys.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            Watch(child);
    }
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (const int command = CommandFor(*key)) {
            // Accepting ShortcutOverride keeps window-wide shortcuts from taking the key and lets
            // it come back as a KeyPress, where the command runs. Both stages return true, so the
            // watched widget never handles the key.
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
            // Accepted but not run: the following KeyPress finds no command in this table and
            // falls through to the focused widget.
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
