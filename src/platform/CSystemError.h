#pragma once

#include <QString>

// The reason the operating system gave for a failed file operation, as the
// Japanese text the program shows: the same words in the message box and on
// the command line, whatever the process's locale or translations.
namespace CSystemError {

// The text for an errno value (POSIX) or a GetLastError code (Windows).
// Reasons without a text of their own read "システムエラー (<code>)", so that
// no failure is ever reported as unknown.
QString Text(int code);

// The text for the calling thread's last error (errno or GetLastError).
QString LastText();

// The last error code of the calling thread.
int LastCode();

} // namespace CSystemError
