/*
 * Maps Qt keys to the virtual-key numbers the items use and gives the arrow-key nudge. It tracks
 * held keys in a 256-entry table to tell auto-repeat, and gathers typed text while keeping
 * surrogate pairs whole across events.
 */
#include "CCanvasKeys.h"

#include <QChar>
#include <Qt>

namespace CCanvasKeys {

int VirtualKeyFor(int qtKey)
{
    // Qt's letter and digit key codes run in order, so the offset gives 'A'–'Z' and '0'–'9'; for
    // example, Qt::Key_A + 2 gives 'C'.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_F2: return 0x71;
    default: return 0;
    }
}

std::optional<QPointF> NudgeFor(int virtualKey)
{
    switch (virtualKey) {
    // 0x25–0x28 are left, up, right and down, as VirtualKeyFor returns them.
    case 0x25: return QPointF(-1.0, 0.0);
    case 0x26: return QPointF(0.0, -1.0);
    case 0x27: return QPointF(1.0, 0.0);
    case 0x28: return QPointF(0.0, 1.0);
    default: return std::nullopt;
    }
}

} // namespace CCanvasKeys

bool CKeyDownState::Press(int vk)
{
    // 0 stands for every key the items have no number for: never held.
    if (vk <= 0 || vk >= int(m_down.size()))
        return false;
    // Reading before writing is what makes a second Press of a held key answer true.
    const bool repeat = m_down[size_t(vk)];
    m_down[size_t(vk)] = true;
    return repeat;
}

void CKeyDownState::Release(int vk)
{
    if (vk >= 0 && vk < int(m_down.size()))
        m_down[size_t(vk)] = false;
}

QString CTypedTextCollector::Collect(const QString& text)
{
    QString gathered;
    gathered.reserve(text.size() + 1);
    char16_t pending = m_pending;
    m_pending = 0;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        // Ignored characters are skipped before the surrogate checks, so one that falls between a
        // high and a low half does not break the pair.
        if (IsIgnored(c))
            continue;
        if (QChar::isLowSurrogate(c)) {
            if (pending) {
                gathered.append(QChar(pending));
                gathered.append(qc);
            }
            pending = 0;
            continue;
        }
        // Example: a high half H followed by 'x' drops H and keeps 'x'; H followed by a low half L
        // appends both.
        pending = 0;   // a high surrogate not followed by its low half
        if (QChar::isHighSurrogate(c))
            pending = c;
        else
            gathered.append(qc);
    }
    // A high surrogate at the end waits for the next event's low half.
    m_pending = pending;
    return gathered;
}
