#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class CExclusiveFile;

// The start-up look for drawings of crashed instances. Each live instance
// holds "<instance id>.lock" in the Unsaved folder; a snapshot whose lock file
// can be taken (or is gone) belongs to an instance that died. Such a snapshot
// is moved to the hand-over folder and a recovering instance is started for
// it. "lock.dat", held for the whole scan, lets one starting instance scan at
// a time.
//
// A handed-over snapshot "<id>.PlexaSnap" has a claim beside it,
// "<id>.lock", which the scan takes before the snapshot is moved and which
// the recovering instance holds (it inherits the hold when it is started)
// until the drawing is its own. A snapshot in the hand-over folder whose
// claim can be taken therefore lost its recovering instance before it took
// the drawing over; every scan starts a new one for it, so no drawing is
// ever stranded there.
class CRecoveryScan
{
public:
    // Starts a recovering instance for a handed-over snapshot whose claim
    // `claim` is held; the instance must keep the claim held (inherit it)
    // until it has taken the drawing over. False when no process could be
    // started.
    using Launcher = std::function<bool(const QString& snapshotPath, CExclusiveFile& claim)>;

    static constexpr const char* kScanLockName = "lock.dat";
    static constexpr const char* kSnapshotSuffix = ".PlexaSnap";
    static constexpr const char* kLockSuffix = ".lock";
    // Snapshot files written by older versions while writing.
    static constexpr const char* kTemporarySuffix = ".tmp";

    // `handoverFolder` must be private to the user: a snapshot there is read
    // by the recovering instance.
    CRecoveryScan(QString unsavedFolder, QString handoverFolder, Launcher launcher);

    // Runs the scan unless another instance is scanning (then false). Answers
    // the handed-over paths for which an instance was started.
    bool Run(QStringList* started = nullptr);

    // The claim file of a snapshot in the hand-over folder.
    static QString ClaimPath(const QString& snapshotPath);

    // Starts this program again with "/recover" and the path; the new process
    // inherits the hold on `claim`.
    static bool LaunchRecoveringInstance(const QString& snapshotPath, CExclusiveFile& claim);

private:
    void RemoveStaleLocks();
    // True for a file a snapshot writer left behind (see CSafeFile) whose
    // instance is gone.
    bool IsLeftoverOfGoneInstance(const QString& name) const;
    void ResumeStranded(QStringList* started);
    void HandOver(const QString& snapshotName, QStringList* started);
    bool Launch(const QString& snapshotPath, CExclusiveFile& claim, QStringList* started);

    QString m_unsaved;
    QString m_handover;
    Launcher m_launcher;
};
