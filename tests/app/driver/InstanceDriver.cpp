// Runs the application's start-up and exit steps without a window and takes
// orders from stdin, one per line, so that tests can run several instances as
// real processes. Like the editor it holds a document with its recovery
// snapshot (written by the snapshot timer), and at start either rebuilds the
// drawing named by "/recover <path>" or scans for drawings of crashed
// instances, starting itself again for each. Orders:
//   palette      edit the palette (store it and tell the other instances)
//   modify       add a rectangle to the drawing (one undo step)
//   place L T R B   the main window placement the snapshot records
//   save <path>  save the drawing
//   quit         run the exit steps and end (so does the end of stdin)
// With PLEXA_DRIVER_WAIT_BEFORE_RECOVERY set, a recovering start reports
// "waiting <pid>" and waits (for ever) before it reads its snapshot: a
// recovering instance that a test kills in its first moments.
// It reports on stdout: "lock <path>" and "ready" after start-up, "recovered
// <caption>" and "placement L T R B" after a recovery, "unrecoverable" (and
// ends) when the handed-over snapshot could not be taken, "folders <warning>"
// when a private folder was refused, "notice" for every
// notice received from another instance, "sent <n>" when a broadcast
// finished with n deliveries, "modified", "saved", "exited" after the exit
// steps.
#include "app/CCommandLineInfo.h"
#include "app/CPlexaAppState.h"
#include "app/CRecovery.h"
#include "app/CRecoveryStore.h"
#include "document/CPlexaDoc.h"
#include "items/CCRectItem.h"
#include "model/CCData.h"
#include "platform/CInstanceNotifier.h"
#include "platform/CUserMessage.h"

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
    if (!state.FolderWarning().isEmpty()) {
        Report(QStringLiteral("folders ") + QString(state.FolderWarning()).replace(u'\n', u' '));
        std::fprintf(stderr, "%s\n", qPrintable(QString(state.FolderWarning()).replace(u'\n', u' ')));
    }
    CUserMessage::ScopedHandler messages([](const QString& text, CUserMessage::Icon) { Report(QStringLiteral("message ") + text); });

    // The placement a main window would have: set by orders, taken over from a recovery.
    CFramePlacement placement;
    state.Recovery().SetPlacementSource([&placement] { return placement; });
    CPlexaDoc doc;
    doc.SetRecoveryHook(&state.Recovery());
    doc.OnNewDocument();
    const CCommandLineInfo commandLine = CCommandLineInfo::Parse(app.arguments().mid(1));
    if (commandLine.recover) {
        if (qEnvironmentVariableIsSet("PLEXA_DRIVER_WAIT_BEFORE_RECOVERY")) {
            Report(QStringLiteral("waiting %1").arg(QCoreApplication::applicationPid()));
            for (;;)
                ::pause();
        }
        if (!CRecovery::RecoverDocument(commandLine.recoverPath, state, doc,
                                        [&placement](const CFramePlacement& p) { placement = p; })) {
            Report(QStringLiteral("unrecoverable"));
            doc.SetRecoveryHook(nullptr);
            state.ExitInstance();
            return 1;
        }
        Report(QStringLiteral("recovered ")
               + CFrameCaption::Build(CFrameCaption::DocumentTitle(doc.GetPathName()), doc.IsRestoredFromRecovery(),
                                      doc.IsModified()));
        Report(QStringLiteral("placement %1 %2 %3 %4").arg(placement.left).arg(placement.top).arg(placement.right).arg(placement.bottom));
        state.Recovery().WriteSnapshot(doc);
        CRecovery::FinishHandOver(commandLine.recoverPath);
    } else {
        CRecovery::ScanAtStart(state);
    }
    CRecoverySnapshotTimer snapshotTimer(doc);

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
            } else if (line == "modify") {
                doc.RunOneShotChange([](CCData& data) {
                    auto item = std::make_shared<CCRectItem>();
                    item->SetFrame(QRectF(10 + 20 * double(data.items.size()), 10, 40, 30));
                    data.items.push_back(item);
                });
                Report(QStringLiteral("modified"));
            } else if (line.startsWith("place ")) {
                const QList<QByteArray> v = line.mid(6).split(' ');
                if (v.size() == 4) {
                    placement.left = v[0].toInt();
                    placement.top = v[1].toInt();
                    placement.right = v[2].toInt();
                    placement.bottom = v[3].toInt();
                }
            } else if (line.startsWith("save ")) {
                if (doc.OnSaveDocument(QString::fromUtf8(line.mid(5))))
                    Report(QStringLiteral("saved"));
            } else if (line == "quit") {
                app.quit();
            }
        }
    });
    Report(QStringLiteral("ready"));
    const int result = app.exec();
    doc.SetRecoveryHook(nullptr);
    state.ExitInstance();
    Report(QStringLiteral("exited"));
    return result;
}
