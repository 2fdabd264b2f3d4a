/*
 * Runs only off Windows. It checks that MakePrivateFolder creates a missing folder along with its
 * parents, or narrows an existing folder owned by the user, to mode 0700. A symlink, a plain file,
 * an empty path and a folder owned by another uid are all refused. Modes are read without
 * following links, so a refusal can be shown to leave the target's mode as it was.
 */
#include "platform/CUserFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifndef Q_OS_WIN
namespace {

// lstat reports a link itself rather than its target. Only the permission bits (07777) are kept,
// and 0 stands for a path that could not be read.
mode_t ModeOf(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// A private folder is a real folder of the user's, mode 0700; anything else
// in its place is refused without being changed.
TEST(UserFolders, OnlyARealFolderOfTheUserIsMadePrivate)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    // 0777 is a mode that MakePrivateFolder would have to change, so finding it still 0777 after
    // the link attempt proves the target was untouched.
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);

    // Neither "a" nor "b" exists yet, so success here means the missing parents are made as well.
    const QString fresh = dir.filePath(QStringLiteral("a/b/Unsaved"));
    EXPECT_TRUE(CUserFolders::MakePrivateFolder(fresh));
    EXPECT_EQ(ModeOf(fresh), mode_t(0700));

    const QString wide = dir.filePath(QStringLiteral("wide"));
    ASSERT_TRUE(QDir().mkpath(wide));
    ASSERT_EQ(::chmod(QFile::encodeName(wide).constData(), 0755), 0);
    // An existing folder with wider rights is accepted and narrowed, not refused.
    EXPECT_TRUE(CUserFolders::MakePrivateFolder(wide));
    EXPECT_EQ(ModeOf(wide), mode_t(0700));

    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(shared, link));
    EXPECT_FALSE(CUserFolders::MakePrivateFolder(link));
    EXPECT_EQ(ModeOf(shared), mode_t(0777));

    const QString file = dir.filePath(QStringLiteral("file"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));
    EXPECT_FALSE(CUserFolders::MakePrivateFolder(file));

    EXPECT_FALSE(CUserFolders::MakePrivateFolder(QString()));

    // Another user's folder (only root can make one here).
    if (::geteuid() == 0) {
        const QString foreign = dir.filePath(QStringLiteral("foreign"));
        ASSERT_TRUE(QDir().mkpath(foreign));
        ASSERT_EQ(::chmod(QFile::encodeName(foreign).constData(), 0777), 0);
        // Handing the folder to a different uid and gid is what makes it foreign; the refusal must
        // leave its 0777 mode in place.
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        EXPECT_FALSE(CUserFolders::MakePrivateFolder(foreign));
        EXPECT_EQ(ModeOf(foreign), mode_t(0777));
    }
}

} // namespace
#endif
