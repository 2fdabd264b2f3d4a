// One instance of the program with an open colour dialog, for tests that run
// several instances as real processes: the application's start-up steps, a
// main window and a dialog inside it, taking orders from stdin, one a line:
//   add      the dialog stores its current colour into the first empty
//            palette cell (as the palette menu does)
//   quit     run the exit steps and end (so does the end of stdin)
// It reports on stdout: "ready" after start-up, and "refreshed <count>
// <last entry>" every time the dialog redrew its palette cells.
#include "app/CMainFrame.h"
#include "app/CPlexaAppState.h"
#include "colour/CColorPalette.h"
#include "colour/CXSelectColorDialog.h"
#include "document/CPlexaDoc.h"

#include <QApplication>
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
    QApplication app(argc, argv);
    CPlexaAppState state;
    state.InitInstance([] { return qint64(1000000); });
    CPlexaDoc doc;
    doc.OnNewDocument();
    CMainFrame frame(state, doc);
    frame.show();

    CXSelectColorDialog::Options options;
    options.spec = CCColorSpec::SolidColor(0xFF123456u);
    // Opened from a pane of the main window, as a property panel opens it.
    auto* dialog = new CXSelectColorDialog(state, nullptr, options, frame.PropertyPane());
    QObject::connect(dialog, &CXSelectColorDialog::paletteRefreshed, [&state] {
        const QVector<CCColorSpec>& entries = state.Palette().entries;
        Report(QStringLiteral("refreshed %1 %2")
                   .arg(entries.size())
                   .arg(entries.isEmpty() ? QStringLiteral("-") : CCColorSpec::FormatArgb(entries.last().color)));
    });
    dialog->show();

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
            if (line == "add")
                dialog->RunPaletteCommand(CXSelectColorDialog::ID_CURRENT_COLOR_TO_PALETTE,
                                          int(state.Palette().entries.size()));
            else if (line == "quit")
                app.quit();
        }
    });
    Report(QStringLiteral("ready"));
    const int result = app.exec();
    state.ExitInstance();
    return result;
}
