#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace plexa::test {

// Runs `program`, a tool scripts/setup-debian.sh installs, and answers what it
// wrote to its standard output. A missing tool, a tool that hangs, crashes or
// exits non-zero fails the running test (with its error output) and sets
// `*ok` to false.
QByteArray RunInstalledTool(const QString& program, const QStringList& arguments, bool* ok);

} // namespace plexa::test
