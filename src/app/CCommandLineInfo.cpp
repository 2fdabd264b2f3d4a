#include "CCommandLineInfo.h"

CCommandLineInfo CCommandLineInfo::Parse(const QStringList& arguments)
{
    CCommandLineInfo info;
    const qsizetype recover = arguments.indexOf(QStringLiteral("/recover"));
    if (recover >= 0 && recover + 1 < arguments.size()) {
        info.recover = true;
        info.recoverPath = arguments.at(recover + 1);
        return info;
    }
    for (const QString& argument : arguments) {
        // Options (Qt's own such as -platform, or a lone /recover) are not files.
        if (argument.startsWith(u'-') || argument == QStringLiteral("/recover"))
            continue;
        info.fileName = argument;
        break;
    }
    return info;
}
