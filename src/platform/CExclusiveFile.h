#pragma once

#include <QString>

// A file held open with no sharing, used as a liveness marker between
// instances: while an instance holds its marker nobody else can take it, and
// when the instance dies the operating system lets go of it. On Windows the
// file is opened with share mode 0; on POSIX it is opened and locked with
// flock(LOCK_EX | LOCK_NB) for as long as it stays open. "Is the owner gone?"
// is therefore "can the lock be taken?", never "can the file be unlinked?"
// (POSIX unlinks files that others hold open).
//
// Markers live in the user's private folders and are never symbolic links:
// a link in a marker's place is refused rather than followed (so that no
// start can truncate or lock the file it points to), and new markers are
// created readable by the owner only.
class CExclusiveFile
{
public:
    enum Disposition {
        OpenExisting,  // fail when the file does not exist
        OpenAlways,    // open, creating the file when missing
        CreateAlways,  // create anew, truncating an existing file
    };

    CExclusiveFile() = default;
    ~CExclusiveFile();
    CExclusiveFile(const CExclusiveFile&) = delete;
    CExclusiveFile& operator=(const CExclusiveFile&) = delete;
    CExclusiveFile(CExclusiveFile&& other) noexcept;
    CExclusiveFile& operator=(CExclusiveFile&& other) noexcept;

    // Opens `path` for reading and writing and takes the exclusive hold;
    // false when the file cannot be opened or someone else holds it. A file
    // already open here is closed first.
    [[nodiscard]] bool Open(const QString& path, Disposition disposition);
    void Close();
    bool IsOpen() const;
    const QString& Path() const { return m_path; }

    // Lets a process started from now on keep the hold (true), or not
    // (false, the default). A child that inherits it holds the marker for as
    // long as it lives, even after this object closed its own handle; the
    // hold goes when the last holder ends. False when the file is not open
    // or the system refused.
    bool SetInheritable(bool inheritable);

    // Writes the whole of `bytes` at the current position; false on failure.
    [[nodiscard]] bool Write(const QByteArray& bytes);

    // True when nobody holds `path` (the file exists and its hold can be
    // taken now). The hold is let go again before returning.
    static bool IsFree(const QString& path);
    // Deletes `path` when nobody holds it; false when it is held, missing or
    // cannot be deleted.
    [[nodiscard]] static bool RemoveIfFree(const QString& path);

private:
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
    QString m_path;
};
