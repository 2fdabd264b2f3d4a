#include "CUserMessage.h"

#include <cstdio>

namespace CUserMessage {

namespace {

void WriteToStderr(const QString& text, Icon)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

// The user interface runs on one thread; the handler is set at start-up (or
// around a test) and read when a message is shown.
Handler& Current()
{
    static Handler handler;
    return handler;
}

} // namespace

void Show(const QString& text, Icon icon)
{
    const Handler& handler = Current();
    if (handler)
        handler(text, icon);
    else
        WriteToStderr(text, icon);
}

Handler SetHandler(Handler handler)
{
    Handler previous = std::move(Current());
    Current() = std::move(handler);
    return previous;
}

} // namespace CUserMessage
