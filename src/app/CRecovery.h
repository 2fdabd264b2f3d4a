#pragma once

#include "app/CFramePlacement.h"

#include <QObject>
#include <QString>
#include <functional>

class CPlexaAppState;
class CPlexaDoc;
class QTimer;

// The crash-recovery steps of a start: a normal start hands the drawings of
// crashed instances over to new instances; a start with "/recover" rebuilds
// the drawing it was handed.
namespace CRecovery {

// Normal start: runs the scan over the Unsaved folder (see CRecoveryScan),
// starting this program again for each orphaned snapshot.
void ScanAtStart(const CPlexaAppState& state);

// Reads the handed-over snapshot at `path` and deletes it, whatever the read
// gave. Only files in the user's private hand-over folder are taken; any
// other path is refused untouched. A file that cannot be read is first
// copied aside as "<name>.unreadable" in the Unsaved folder, so that nothing
// is lost. On success the document holds the recovered drawing (modified,
// marked as recovered, with its original path), `placement` receives the
// window placement it had, and true is answered.
bool RecoverDocument(const QString& path, const CPlexaAppState& state, CPlexaDoc& doc,
                     const std::function<void(const CFramePlacement&)>& placement);

} // namespace CRecovery

// The recovery snapshot's clock (timer 1002), run by the application for its
// document: every tick asks the document for a snapshot, which it writes at
// once or when the running edit ends. The interval is five seconds; tests may shorten it through
// "PLEXA_RECOVERY_INTERVAL_MS".
class CRecoverySnapshotTimer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimerId = 1002;
    static constexpr int kIntervalMs = 5000;

    explicit CRecoverySnapshotTimer(CPlexaDoc& doc, QObject* parent = nullptr);
    // Five seconds, or the test setting.
    static int IntervalMs();

private:
    QTimer* m_timer;
};
