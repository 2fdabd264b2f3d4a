// Runs the application's start-up and exit steps without a window and takes
// orders from stdin, one per line, so that tests can run several instances as
// real processes:
//   palette   edit the palette (store it and tell the other instances)
//   quit      run the exit steps and end
// It reports on stdout: "lock <path>" and "ready" after start-up, "notice"
// for every notice received from another instance, "sent <n>" when a
// broadcast finished with n deliveries, "exited" after the exit steps.
#include "app/CPlexaAppState.h"
#include "platform/CInstanceNotifier.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

void Report(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    CPlexaAppState state;
    // The measurement is not what these tests look at.
    state.InitInstance([] { return qint64(1000000); });
    Report(QStringLiteral("lock ") + state.LockFilePath());

    CInstanceNotifier* notifier = state.Notifier();
    QObject::connect(notifier, &CInstanceNotifier::noticeReceived, [] { Report(QStringLiteral("notice")); });
    QObject::connect(notifier, &CInstanceNotifier::broadcastFinished,
                     [](int delivered) { Report(QStringLiteral("sent %1").arg(delivered)); });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, n);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (line == "palette") {
                state.Palette().entries.append(CCColorSpec::SolidColor(0xFF123456));
                state.PaletteEdited();
            } else if (line == "quit") {
                app.quit();
            }
        }
    });
    Report(QStringLiteral("ready"));
    const int result = app.exec();
    state.ExitInstance();
    Report(QStringLiteral("exited"));
    return result;
}
