#include "app/CHeadlessCommand.h"
#include "app/CPlexaApp.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// Headless modes promise one line of output on failure; Qt's own start-up
// notes (such as a missing runtime folder for the offscreen platform) would
// add lines that say nothing about the task, so only serious messages pass.
void HeadlessMessageFilter(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCoreApplication::setOrganizationName(QStringLiteral("Vantoro"));
    QCoreApplication::setApplicationName(QStringLiteral("plexa"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PLEXA_VERSION));

    switch (CHeadlessCommand::SelectMode(arguments)) {
    case CHeadlessCommand::Mode::CoreOnly: {
        QCoreApplication app(argc, argv);
        return CHeadlessCommand::Run(arguments);
    }
    case CHeadlessCommand::Mode::Graphics: {
        qInstallMessageHandler(HeadlessMessageFilter);
        // Rendering modes never need a display: paint offscreen. Nor do they
        // run an event loop worth GLib's dispatcher, which costs start-up.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
            qputenv("QT_NO_GLIB", "1");
        QGuiApplication app(argc, argv);
        const int status = CHeadlessCommand::Run(arguments);
        // The command has closed every file it wrote and freed its drawing;
        // what is left is tearing down the window-system integration and the
        // font configuration, which adds milliseconds to every command and
        // changes nothing outside the process. Standard output is flushed,
        // and the process ends here.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    case CHeadlessCommand::Mode::Editor:
        break;
    }

    CPlexaApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    const int result = app.exec();
    app.ExitInstance();
    return result;
}
