#include "CHeadlessCommand.h"

#include "document/CProjectData.h"
#include "document/CProjectInfo.h"
#include "items/CNBMSMan.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonDocument>
#include <cstdio>

namespace CHeadlessCommand {

namespace {

const QStringList kHeadlessOptions = {
    QStringLiteral("--help"), QStringLiteral("-h"),
    QStringLiteral("--help-all"), QStringLiteral("--version"), QStringLiteral("-v"),
};

const QStringList kGraphicsOptions = {
    QStringLiteral("--info"),
};

void PrintError(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

int RunInfo(const QString& path)
{
    // Picture items copy their pictures into the picture store while loading.
    CNBMSMan store;
    CNBMSMan::SetApplicationStore(&store);
    CProjectData project;
    QString error;
    if (!project.LoadFromFile(path, &error)) {
        PrintError(QStringLiteral("%1: cannot load: %2").arg(path, error));
        return 1;
    }
    const QByteArray json = QJsonDocument(CProjectInfo::Describe(project)).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    return 0;
}

} // namespace

Mode SelectMode(const QStringList& arguments)
{
    Mode mode = Mode::Editor;
    for (const QString& arg : arguments.mid(1)) {
        for (const QString& option : kHeadlessOptions) {
            if ((arg == option || arg.startsWith(option + QLatin1Char('='))) && mode == Mode::Editor)
                mode = Mode::CoreOnly;
        }
        // Loading a drawing renders inset drawings and picture previews,
        // which needs the graphics side of Qt (offscreen).
        for (const QString& option : kGraphicsOptions) {
            if (arg == option || arg.startsWith(option + QLatin1Char('=')))
                mode = Mode::Graphics;
        }
    }
    return mode;
}

int Run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Diagram editor. Without options it opens the editor."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption infoOption(
        QStringLiteral("info"), QStringLiteral("Print a JSON description of <file> and exit."),
        QStringLiteral("file"));
    parser.addOption(infoOption);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Project file to open."),
                                 QStringLiteral("[file]"));
    parser.process(arguments);   // handles --help and --version, and exits on errors

    if (parser.isSet(infoOption))
        return RunInfo(parser.value(infoOption));
    return -1;
}

} // namespace CHeadlessCommand
