#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class CCommandDispatcher;
class QKeyEvent;
class QWidget;

// The two shortcut tables of the editor. An entry is (command, modifier mask,
// virtual key); the mask must match exactly (Shift 4, Ctrl 8, Alt 32).
struct CShortcut
{
    int command = 0;
    int modifiers = 0;
    int vk = 0;
};

class CShortcutTables
{
public:
    enum Modifier : int { Shift = 4, Ctrl = 8, Alt = 32 };

    // Used by the view, the canvas window and the main frame: the menu
    // entries' shortcuts. Beside the design's keys it holds those of this
    // desktop: Ctrl+Shift+Z redo, Ctrl+Shift+S save as, Ctrl+Q quit,
    // Ctrl+D duplicate, F2 edit label and the zoom keys.
    static const QList<CShortcut>& Main();
    // Used by the property panel: only undo, redo, the file keys and the
    // desktop's keys above, so that its edit boxes keep Delete, the
    // clipboard keys and select all.
    static const QList<CShortcut>& Panel();

    // The command of a table for a key with `modifiers` (the mask above);
    // 0 when no entry matches.
    static int Find(const QList<CShortcut>& table, int modifiers, int vk);
    // The modifier mask of a Qt key event's modifiers.
    static int ModifiersOf(Qt::KeyboardModifiers modifiers);
    // The virtual key the tables use for a Qt key (0 for keys they cannot
    // hold).
    static int KeyOf(int qtKey);
    // The command of `table` for a key event; 0 when none matches.
    static int CommandForKey(const QList<CShortcut>& table, const QKeyEvent& key);
    // The key sequences of `command` in `table`, for a menu entry.
    static QList<QKeySequence> KeysFor(const QList<CShortcut>& table, int command);
};

// Runs a table's commands for the keys pressed in a window and its children.
// A matching key is consumed before the window's own edit boxes see it. The
// main table's other keys stay with the focused widget instead of running the
// menu's command; any other key goes on as usual.
class CShortcutFilter : public QObject
{
    Q_OBJECT

public:
    CShortcutFilter(const QList<CShortcut>& table, CCommandDispatcher& dispatcher, QObject* parent = nullptr);
    // Watches `root` and every widget inside it, also those added later.
    void Watch(QWidget* root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int CommandFor(const QKeyEvent& key) const;
    static bool IsMainKey(const QKeyEvent& key);

    QList<CShortcut> m_table;
    CCommandDispatcher& m_dispatcher;
};
