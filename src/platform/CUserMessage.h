#pragma once

#include <QString>
#include <functional>

// Messages the program shows the user (the fixed Japanese texts of the
// message boxes). The core library cannot open windows, so it reports through
// this one entry point: by default the text goes to stderr; the editor
// installs a handler that shows a message box with an OK button.
namespace CUserMessage {

enum class Icon { Information, Warning, Error };

using Handler = std::function<void(const QString& text, Icon icon)>;

void Show(const QString& text, Icon icon = Icon::Warning);

// Installs `handler` (an empty one restores the stderr default) and returns
// the handler that was installed before, so a caller can put it back.
Handler SetHandler(Handler handler);

// Installs a handler for the lifetime of this object, then restores the
// previous one (tests and headless commands that collect the messages).
class ScopedHandler
{
public:
    explicit ScopedHandler(Handler handler) : m_previous(SetHandler(std::move(handler))) {}
    ~ScopedHandler() { SetHandler(std::move(m_previous)); }
    ScopedHandler(const ScopedHandler&) = delete;
    ScopedHandler& operator=(const ScopedHandler&) = delete;

private:
    Handler m_previous;
};

} // namespace CUserMessage
