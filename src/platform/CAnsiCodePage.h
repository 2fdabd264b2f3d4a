#pragma once

#include <QByteArray>
#include <QString>

// Decoding of narrow (8-bit) strings found in older files. Those strings were
// written in the Japanese ANSI code page; on Windows the system's ANSI code
// page is used, elsewhere CP932 (the Japanese superset of Shift_JIS).
namespace CAnsiCodePage {

QString Decode(const QByteArray& bytes);

} // namespace CAnsiCodePage
