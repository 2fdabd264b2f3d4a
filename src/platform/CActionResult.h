#pragma once

#include "platform/CUserMessage.h"

#include <QString>

// The answer of an operation that can fail with a message for the user
// (saving, exporting, importing a picture): success, a cancellation the user
// chose (nothing to say), or a failure with the program's own text and the
// icon its message box shows. The operations only answer; the window layer
// (or the command line) decides how to show the message, so an answer is
// never dropped unread.
class [[nodiscard]] CActionResult
{
public:
    using Icon = CUserMessage::Icon;

    // Success.
    CActionResult() = default;
    static CActionResult Failure(QString message, Icon icon = Icon::Warning)
    {
        return CActionResult(false, std::move(message), icon);
    }
    // Stopped by the user: no success and nothing to show.
    static CActionResult Cancelled() { return CActionResult(false, QString(), Icon::Information); }

    bool Succeeded() const { return m_succeeded; }
    explicit operator bool() const { return m_succeeded; }
    // The text to show (empty for success and cancellation).
    const QString& Message() const { return m_message; }
    Icon GetIcon() const { return m_icon; }

private:
    CActionResult(bool succeeded, QString message, Icon icon)
        : m_succeeded(succeeded), m_message(std::move(message)), m_icon(icon)
    {
    }

    bool m_succeeded = true;
    QString m_message;
    Icon m_icon = Icon::Information;
};
