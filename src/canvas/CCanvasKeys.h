#pragma once

#include <QPointF>
#include <QString>
#include <array>
#include <optional>

// Keyboard bookkeeping of the canvas window that needs no widget: which key
// a Qt key is for the items, which keys are held (to tell auto-repeat), how
// typed text is gathered, and how far an arrow key nudges the selection.
namespace CCanvasKeys {

// The virtual-key number (0x08 Backspace … 0x2E Delete, 'A'–'Z', '0'–'9')
// the items know a Qt key by; 0 for a key they have no number for.
int VirtualKeyFor(int qtKey);

// The nudge an arrow key gives the selection, in canvas units (one unit per
// press whatever the zoom); none for any other key.
std::optional<QPointF> NudgeFor(int virtualKey);

} // namespace CCanvasKeys

// Which virtual keys are held. A key pressed again while held is a repeat;
// the state is dropped when the window gains or loses the focus, so the first
// key after that is never a repeat.
class CKeyDownState
{
public:
    // Marks `vk` held; answers whether it was held already. Keys outside
    // 1 … 255 (0 is a key without a number) are never held and never repeat.
    bool Press(int vk);
    void Release(int vk);
    void Clear() { m_down.fill(false); }
    bool IsDown(int vk) const { return vk >= 0 && vk < int(m_down.size()) && m_down[size_t(vk)]; }

private:
    std::array<bool, 256> m_down{};
};

// Gathers the text of key events into the string the selected item types.
// Control characters other than carriage return (0–12, 14–31, 127) are
// dropped. A high surrogate at the end of one event's text waits for the
// next: a low surrogate there completes the pair, anything else drops it. A
// lone surrogate half elsewhere is dropped too, so the text never holds a
// broken pair.
class CTypedTextCollector
{
public:
    static bool IsIgnored(char16_t c) { return (c <= 31 && c != 13) || c == 127; }

    QString Collect(const QString& text);
    char16_t PendingHighSurrogate() const { return m_pending; }
    void Reset() { m_pending = 0; }

private:
    char16_t m_pending = 0;
};
