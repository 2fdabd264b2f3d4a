#pragma once

#include <QByteArray>
#include <QString>

// Narrow (8-bit) strings of older files and of programs that read text in
// the ANSI code page. Those strings were
// written in the Japanese ANSI code page; on Windows the system's ANSI code
// page is used, elsewhere CP932 (the Japanese superset of Shift_JIS).
namespace CAnsiCodePage {

QString Decode(const QByteArray& bytes);

// The narrow form other programs read: the same code page, with "?" for
// every character it cannot hold.
QByteArray Encode(const QString& text);

} // namespace CAnsiCodePage
