#pragma once

#include <QIODevice>
#include <QString>
#include <memory>

class QTemporaryFile;

// Writes a file so that its target is either the complete new file or left
// exactly as it was. The bytes go to a temporary file in the target's folder
// (unbuffered, so every write error shows at once); Commit checks the writes,
// syncs the data to the disk, closes the file (checking that too) and only
// then moves it over the target. Any failure, or a writer destroyed without
// a commit, removes the temporary file and leaves the target untouched.
//
// Every file the program writes goes through this class: project files,
// exported images and pages, the pictures beside a page, the recovery
// snapshots. Failures carry the system's reason in Japanese (CSystemError),
// the same text in the window and on the command line.
//
// The temporary file is named "." + the target's name + "." + six random
// characters (TemporaryPrefix), so that a folder scan can tell the
// leftovers of a writer that died.
class CSafeFile
{
public:
    enum class Replace {
        Existing,   // the new file takes the target's place, replacing any file there
        Never,      // the commit fails when the target exists (it is never replaced)
    };

    enum class Access {
        Shared,      // a new file gets rw-r--r--; a replaced one keeps its permissions
        OwnerOnly,   // always rw------- (the user's private data: recovery snapshots)
    };

    explicit CSafeFile(QString target, Replace replace = Replace::Existing, Access access = Access::Shared);
    ~CSafeFile();
    CSafeFile(const CSafeFile&) = delete;
    CSafeFile& operator=(const CSafeFile&) = delete;

    // Creates the temporary file; false (with ErrorString) when it cannot.
    [[nodiscard]] bool Open();
    // The device to write to; valid between Open and Commit or Cancel.
    QIODevice& Device();
    const QString& TargetPath() const { return m_target; }

    // Finishes the file and moves it to the target. False on any error,
    // after which the temporary file is gone and the target is as it was.
    [[nodiscard]] bool Commit();
    // Drops the temporary file; the target stays as it was.
    void Cancel();

    // The reason for the last failure (the system's text).
    const QString& ErrorString() const { return m_error; }
    // True when Commit failed because the target existed (Replace::Never).
    bool TargetExisted() const { return m_targetExisted; }

    // Writes `bytes` to `target` in one go.
    [[nodiscard]] static bool WriteWhole(const QString& target, const QByteArray& bytes, QString* error = nullptr,
                           Access access = Access::Shared);

    // The start of the temporary file's name for a target named `targetName`.
    static QString TemporaryPrefix(const QString& targetName);

    // A fault the tests put in the way of every CSafeFile of this process
    // while the object lives, for machines where a full or read-only disk
    // cannot be set up: writes stop with "no space left" once
    // `bytesBeforeFull` bytes went to a file, or creating the temporary file
    // fails when `refuseCreate` is set.
    struct CFault
    {
        qint64 bytesBeforeFull = -1;   // -1: writes never fail
        bool refuseCreate = false;
    };
    class ScopedFault
    {
    public:
        explicit ScopedFault(CFault fault);
        ~ScopedFault();
        ScopedFault(const ScopedFault&) = delete;
        ScopedFault& operator=(const ScopedFault&) = delete;

    private:
        CFault m_previous;
    };

private:
    class CDevice;
    bool Fail(const QString& reason);
    bool MoveToTarget();

    QString m_target;
    Replace m_replace;
    Access m_access;
    std::unique_ptr<QTemporaryFile> m_temp;
    std::unique_ptr<CDevice> m_device;
    QString m_error;
    bool m_targetExisted = false;
};
