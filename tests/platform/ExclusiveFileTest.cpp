/*
 * Tests CExclusiveFile, a holder that keeps other holders out of a marker file. The tests check
 * the three open dispositions, refusal of a second holder, the static IsFree and RemoveIfFree
 * queries, and that moving a holder keeps the hold. On POSIX they also check that a lock taken
 * with flock by a process that dies is released, that a symbolic link in place of a marker is
 * never opened or removed, that new markers get no group or other permissions, and that an
 * inheritable hold stays in force in a forked child after the parent closes its copy.
 */
#include "platform/CExclusiveFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

TEST(ExclusiveFileTest, SecondHolderIsRefusedUntilTheFirstCloses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("check.dat"));

    CExclusiveFile owner;
    ASSERT_TRUE(owner.Open(path, CExclusiveFile::OpenAlways));
    EXPECT_TRUE(QFile::exists(path));

    CExclusiveFile other;
    // While the owner holds the marker, a second holder's Open fails even though the file exists.
    EXPECT_FALSE(other.Open(path, CExclusiveFile::OpenExisting));
    EXPECT_FALSE(CExclusiveFile::IsFree(path));
    // A plain unlink would succeed on POSIX; the marker must survive.
    EXPECT_FALSE(CExclusiveFile::RemoveIfFree(path));
    EXPECT_TRUE(QFile::exists(path));

    owner.Close();
    EXPECT_TRUE(CExclusiveFile::IsFree(path));
    EXPECT_TRUE(CExclusiveFile::RemoveIfFree(path));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ExclusiveFileTest, OpenExistingFailsOnMissingFileAndCreateAlwaysTruncates)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marker.lock"));
    CExclusiveFile file;
    EXPECT_FALSE(file.Open(path, CExclusiveFile::OpenExisting));
    // A missing path is not reported as free.
    EXPECT_FALSE(CExclusiveFile::IsFree(path));

    ASSERT_TRUE(file.Open(path, CExclusiveFile::CreateAlways));
    ASSERT_TRUE(file.Write("12345"));
    file.Close();
    EXPECT_EQ(QFile(path).size(), 5);

    // OpenAlways keeps the existing 5 bytes, while CreateAlways below truncates them to 0.
    ASSERT_TRUE(file.Open(path, CExclusiveFile::OpenAlways));
    file.Close();
    EXPECT_EQ(QFile(path).size(), 5);
    ASSERT_TRUE(file.Open(path, CExclusiveFile::CreateAlways));
    file.Close();
    EXPECT_EQ(QFile(path).size(), 0);
}

TEST(ExclusiveFileTest, MovedHolderKeepsTheHold)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("check.dat"));
    CExclusiveFile first;
    ASSERT_TRUE(first.Open(path, CExclusiveFile::OpenAlways));
    CExclusiveFile second = std::move(first);
    // A moved-from holder reports closed, and the move must not release the lock.
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.IsOpen());
    EXPECT_FALSE(CExclusiveFile::IsFree(path));
}

#ifndef Q_OS_WIN
TEST(ExclusiveFileTest, DeadOwnersMarkerBecomesFree)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("check.dat"));
    const QByteArray native = QFile::encodeName(path);
    // ready carries the child's lock result to the parent, and release tells the child when to
    // exit.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls in the child: the parent may have threads.
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT, 0600);
        // The child takes an exclusive non-blocking flock directly, and the test expects IsFree to
        // see a flock held by another process.
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        char dummy;
        (void)!::read(release[0], &dummy, 1);
        _exit(0);   // dies without closing: the system lets go of the lock
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    EXPECT_FALSE(CExclusiveFile::IsFree(path));
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    // Reaping the child makes sure it has exited before IsFree is checked again.
    waitpid(child, &status, 0);
    EXPECT_TRUE(CExclusiveFile::IsFree(path));
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}
#endif

} // namespace

#ifndef Q_OS_WIN
namespace {

TEST(ExclusiveFileTest, ALinkInPlaceOfAMarkerIsNeverFollowed)
{
    QTemporaryDir dir;
    const QString victim = dir.filePath(QStringLiteral("mine.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    const QString marker = dir.filePath(QStringLiteral("lock.dat"));
    // On Unix QFile::link creates a symbolic link, so the marker path points at the user's file.
    ASSERT_TRUE(QFile::link(victim, marker));
    // Every disposition must refuse the link, not just the ones that create or truncate.
    for (const CExclusiveFile::Disposition disposition :
         {CExclusiveFile::OpenExisting, CExclusiveFile::OpenAlways, CExclusiveFile::CreateAlways}) {
        CExclusiveFile file;
        EXPECT_FALSE(file.Open(marker, disposition)) << disposition;
    }
    // After the failed opens and this failed removal, the linked file's contents must be
    // unchanged.
    EXPECT_FALSE(CExclusiveFile::RemoveIfFree(marker));
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("the user's own file"));

    // New markers are the owner's alone.
    CExclusiveFile fresh;
    ASSERT_TRUE(fresh.Open(dir.filePath(QStringLiteral("new.lock")), CExclusiveFile::CreateAlways));
    // All group and other read and write bits must be clear on a newly created marker.
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("new.lock")))
                  & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

TEST(ExclusiveFileTest, AnInheritedHoldOutlivesTheStarter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("claim.lock"));
    CExclusiveFile claim;
    ASSERT_TRUE(claim.Open(path, CExclusiveFile::OpenAlways));
    // The test expects the hold to stay in force in the forked child after the parent's Close.
    ASSERT_TRUE(claim.SetInheritable(true));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child keeps the inherited descriptor and waits to be killed.
        ::close(ready[0]);
        // The parent waits for this byte, so it closes its own copy only once the child is running
        // with the descriptor.
        if (::write(ready[1], "r", 1) != 1)
            ::_exit(1);
        // The child never exits on its own; it is killed below.
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    claim.Close();
    EXPECT_FALSE(CExclusiveFile::IsFree(path)) << "the child holds it";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Once the child is killed and reaped, no descriptor remains and the marker is free.
    EXPECT_TRUE(CExclusiveFile::IsFree(path));
}

} // namespace
#endif
