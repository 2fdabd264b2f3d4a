#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The start-up look for drawings of crashed instances. Each live instance
// holds "<instance id>.lock" in the Unsaved folder; a snapshot whose lock file
// can be taken (or is gone) belongs to an instance that died. Such a snapshot
// is moved to the hand-over folder and a recovering instance is started for
// it. "lock.dat", held for the whole scan, lets one starting instance scan at
// a time.
class CRecoveryScan
{
public:
    // Starts a recovering instance for a handed-over snapshot; false when no
    // process could be started.
    using Launcher = std::function<bool(const QString& snapshotPath)>;

    static constexpr const char* kScanLockName = "lock.dat";
    static constexpr const char* kSnapshotSuffix = ".PlexaSnap";
    static constexpr const char* kLockSuffix = ".lock";
    static constexpr const char* kTemporarySuffix = ".tmp";

    // `handoverFolder` must be private to the user: a snapshot there is read
    // by the recovering instance.
    CRecoveryScan(QString unsavedFolder, QString handoverFolder, Launcher launcher);

    // Runs the scan unless another instance is scanning (then false). Answers
    // the handed-over paths for which an instance was started.
    bool Run(QStringList* started = nullptr);

    // Starts this program again with "/recover" and the path.
    static bool LaunchRecoveringInstance(const QString& snapshotPath);

private:
    void RemoveStaleLocks();
    void HandOver(const QString& snapshotName, QStringList* started);

    QString m_unsaved;
    QString m_handover;
    Launcher m_launcher;
};
