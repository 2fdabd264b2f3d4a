/*
 * Turns the arguments into a CCommandLineInfo in two passes: a "/recover" pass and a
 * file/screenshot pass.
 */
#include "CCommandLineInfo.h"

CCommandLineInfo CCommandLineInfo::Parse(const QStringList& arguments)
{
    CCommandLineInfo info;
    // "/recover" may appear anywhere. For example, {"a.plx", "/recover", "s"} gives a recovery of
    // "s" and no file name.
    const qsizetype recover = arguments.indexOf(QStringLiteral("/recover"));
    if (recover >= 0 && recover + 1 < arguments.size()) {
        info.recover = true;
        info.recoverPath = arguments.at(recover + 1);
        return info;
    }
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QStringLiteral("--screenshot") && i + 1 < arguments.size()) {
            info.screenshotPath = arguments.at(++i);
            continue;
        }
        // Options (Qt's own such as -platform, or a lone /recover) are not files.
        if (argument.startsWith(u'-') || argument == QStringLiteral("/recover"))
            continue;
        // Only the first plain argument is kept; later ones are ignored.
        if (info.fileName.isEmpty())
            info.fileName = argument;
    }
    return info;
}
