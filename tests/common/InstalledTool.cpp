#include "InstalledTool.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace plexa::test {

QByteArray RunInstalledTool(const QString& program, const QStringList& arguments, bool* ok)
{
    *ok = false;
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString() << " is not installed (scripts/setup-debian.sh installs it)";
        return QByteArray();
    }
    QProcess process;
    process.start(program, arguments);
    // Only a guard against a hung tool: rendering a large PDF takes a while
    // on a busy machine.
    if (!process.waitForFinished(600000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return QByteArray();
    }
    *ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!*ok)
        ADD_FAILURE() << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

} // namespace plexa::test
