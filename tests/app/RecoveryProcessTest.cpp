// Crash recovery with real processes: instances (the instance driver) that
// modify their drawings and are killed with SIGKILL, and the instances
// started afterwards, which hand each orphaned snapshot to a recovering
// instance of its own.
#include "InstanceProcess.h"
#include "app/CRecoveryScan.h"
#include "app/CRecoverySnapshot.h"
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "model/CCData.h"
#include "platform/CExclusiveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using plexa::test::Instance;
using plexa::test::kWaitMs;

QString UnsavedFolder(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("XDG_DATA_HOME/Vantoro/プレクサ/Unsaved"));
}

QString SnapshotOf(const Instance& instance)
{
    QString path = instance.LockPath();
    path.chop(qsizetype(qstrlen(".lock")));
    return path + QStringLiteral(".PlexaSnap");
}

bool WaitForFile(const QString& path, int timeoutMs = kWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path)) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// The snapshots in the Unsaved folder, by name.
QStringList Snapshots(const QTemporaryDir& home)
{
    return QDir(UnsavedFolder(home)).entryList({QStringLiteral("*.PlexaSnap")}, QDir::Files);
}

// Waits until `count` snapshots other than `excluded` exist.
QStringList WaitForOtherSnapshots(const QTemporaryDir& home, const QStringList& excluded, int count)
{
    QElapsedTimer timer;
    timer.start();
    QStringList others;
    do {
        others = Snapshots(home);
        for (const QString& name : excluded)
            others.removeAll(name);
        if (others.size() >= count)
            break;
        QTest::qWait(50);
    } while (timer.elapsed() < kWaitMs);
    return others;
}

QByteArray ProjectBytes(const QString& snapshotPath, CFramePlacement* placement = nullptr)
{
    CRecoverySnapshot snapshot;
    if (!snapshot.ReadFile(snapshotPath))
        return QByteArray();
    if (placement)
        *placement = snapshot.placement;
    return CArchiveBlob::Store([&](CArchive& ar) { snapshot.project.Serialize(ar); });
}

// An instance that modified its drawing, had it snapshotted and was killed.
struct CrashedDrawing
{
    QString snapshotName;
    QByteArray project;
};

// Runs one instance per placement at the same time (so that none of them
// finds another's drawing when it starts), modifies each drawing, waits for
// the snapshots and kills them all.
QList<CrashedDrawing> CrashWithModifiedDrawings(const QTemporaryDir& home, const QList<QByteArray>& placements)
{
    std::vector<std::unique_ptr<Instance>> instances;
    for (const QByteArray& placement : placements) {
        instances.push_back(std::make_unique<Instance>(home));
        instances.back()->Send("place " + placement);
        for (size_t i = 0; i < instances.size(); ++i)
            instances.back()->Send("modify");
    }
    QList<CrashedDrawing> crashed;
    for (const auto& instance : instances) {
        EXPECT_TRUE(instance->WaitFor(QStringLiteral("modified")));
        // Within one tick of the (shortened) snapshot timer.
        EXPECT_TRUE(WaitForFile(SnapshotOf(*instance)));
    }
    QTest::qWait(500);   // a few more ticks: every modification is in
    for (const auto& instance : instances) {
        instance->Kill();
        EXPECT_TRUE(CExclusiveFile::IsFree(instance->LockPath()));
        const QString snapshot = SnapshotOf(*instance);
        crashed.append({QFileInfo(snapshot).fileName(), ProjectBytes(snapshot)});
    }
    return crashed;
}

// Waits until exactly `count` instances hold lock files in the Unsaved folder.
bool WaitForLockCount(const QTemporaryDir& home, int count)
{
    QElapsedTimer timer;
    timer.start();
    const QDir folder(UnsavedFolder(home));
    while (folder.entryList({QStringLiteral("*.lock")}, QDir::Files).size() != count) {
        if (timer.elapsed() > kWaitMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Ends a starting instance and the recovering instances it started (they
// share its standard input; they end with it).
void EndWithRecovering(Instance& starter)
{
    starter.CloseInput();
    EXPECT_TRUE(starter.WaitForFinished());
}

} // namespace

TEST(RecoveryProcess, AKilledInstancesDrawingComesBackModifiedRecoveredAndInPlace)
{
    QTemporaryDir home;
    const CrashedDrawing crashed = CrashWithModifiedDrawings(home, {"100 120 900 700"}).first();
    ASSERT_FALSE(crashed.project.isEmpty());
    // Killed again while writing the next snapshot: the temporary file is
    // incomplete, the last whole snapshot is still there.
    QString interrupted = crashed.snapshotName;
    interrupted.replace(QStringLiteral(".PlexaSnap"), QStringLiteral(".tmp"));
    {
        QFile partial(QDir(UnsavedFolder(home)).filePath(interrupted));
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
        partial.write("\x09\x00");
    }

    Instance starter(home);
    ASSERT_TRUE(starter.WaitFor(QStringLiteral("recovered ")));
    EXPECT_EQ(starter.LastStartingWith(QStringLiteral("recovered ")), QStringLiteral("recovered 無題(自動修復) * - プレクサ"));
    ASSERT_TRUE(starter.WaitFor(QStringLiteral("placement ")));
    EXPECT_EQ(starter.LastStartingWith(QStringLiteral("placement ")), QStringLiteral("placement 100 120 900 700"));

    // The recovering instance snapshots the drawing under its own id at once.
    const QStringList others = WaitForOtherSnapshots(home, {crashed.snapshotName}, 1);
    ASSERT_EQ(others.size(), 1);
    CFramePlacement placement;
    EXPECT_EQ(ProjectBytes(QDir(UnsavedFolder(home)).filePath(others.first()), &placement).toHex(),
              crashed.project.toHex());
    EXPECT_EQ(placement.left, 100);
    EXPECT_EQ(placement.bottom, 700);
    EXPECT_FALSE(QFile::exists(QDir(UnsavedFolder(home)).filePath(crashed.snapshotName)));
    EXPECT_FALSE(QFile::exists(QDir(UnsavedFolder(home)).filePath(interrupted)));

    EndWithRecovering(starter);
    EXPECT_TRUE(WaitForLockCount(home, 0));
    EXPECT_TRUE(Snapshots(home).isEmpty()) << "instances that end normally leave no snapshot";
}

TEST(RecoveryProcess, TwoCrashedInstancesGiveTwoRecoveringInstances)
{
    QTemporaryDir home;
    const QList<CrashedDrawing> crashed = CrashWithModifiedDrawings(home, {"0 0 640 480", "50 50 690 530"});
    const CrashedDrawing& first = crashed.at(0);
    const CrashedDrawing& second = crashed.at(1);
    ASSERT_NE(first.project, second.project);

    Instance starter(home);
    const QStringList others = WaitForOtherSnapshots(home, {first.snapshotName, second.snapshotName}, 2);
    ASSERT_EQ(others.size(), 2);
    QList<QByteArray> recovered;
    for (const QString& name : others)
        recovered << ProjectBytes(QDir(UnsavedFolder(home)).filePath(name));
    EXPECT_TRUE(recovered.contains(first.project));
    EXPECT_TRUE(recovered.contains(second.project));
    EndWithRecovering(starter);
    EXPECT_TRUE(WaitForLockCount(home, 0));
}

TEST(RecoveryProcess, InstancesStartingTogetherRecoverADrawingOnceAndNeverTakeALiveOne)
{
    QTemporaryDir home;
    Instance live(home);
    live.Send("modify");
    ASSERT_TRUE(WaitForFile(SnapshotOf(live)));
    const CrashedDrawing crashed = CrashWithModifiedDrawings(home, {"0 0 640 480"}).first();

    // Two normal starts at once.
    auto a = std::make_unique<Instance>(home, QStringList(), false);
    auto b = std::make_unique<Instance>(home, QStringList(), false);
    a->WaitUntilReady();
    b->WaitUntilReady();
    const QString liveName = QFileInfo(SnapshotOf(live)).fileName();
    EXPECT_EQ(WaitForOtherSnapshots(home, {liveName, crashed.snapshotName}, 1).size(), 1);
    QTest::qWait(1000);   // time for a second, wrong recovery to show up
    QStringList all = Snapshots(home);
    all.removeAll(liveName);
    EXPECT_EQ(all.size(), 1) << qPrintable(all.join(u' '));
    EXPECT_EQ(a->Count(QStringLiteral("recovered 無題(自動修復) * - プレクサ"))
                  + b->Count(QStringLiteral("recovered 無題(自動修復) * - プレクサ")),
              1);
    EXPECT_TRUE(QFile::exists(SnapshotOf(live)));
    EXPECT_FALSE(CExclusiveFile::IsFree(live.LockPath()));

    EndWithRecovering(*a);
    EndWithRecovering(*b);
    EXPECT_TRUE(WaitForLockCount(home, 1));
    live.Quit();
}

namespace {

// The process holding the lock on `path` (from the kernel's lock table), or 0.
qint64 LockHolder(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    // Lines read "1: FLOCK ADVISORY WRITE <pid> <major>:<minor>:<inode> 0 EOF".
    const QByteArray inode = ':' + QByteArray::number(qulonglong(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 5 && fields.at(5).endsWith(inode))
            return fields.at(4).toLongLong();
    }
    return 0;
}

} // namespace

// The editor itself: a normal start hands an orphaned snapshot to a new
// editor process, which opens its window where the crashed one was and
// snapshots the drawing again under its own id.
TEST(RecoveryProcess, TheEditorBringsADrawingBackInItsWindowPlace)
{
    QTemporaryDir home;
    const QProcessEnvironment env = plexa::test::PrivateHomeEnvironment(home);
    ASSERT_TRUE(QDir().mkpath(UnsavedFolder(home)));

    CRecoverySnapshot snapshot;
    snapshot.project.data = std::make_shared<CCData>();
    snapshot.project.data->width = 640;
    snapshot.project.htmlExportPath = QStringLiteral("/out/page.html");
    // Wider and taller than the window's smallest size.
    snapshot.placement.SetNormalRect(QRect(40, 50, 760, 520));
    snapshot.placement.propertyWidth = 200;
    {
        QFile file(QDir(UnsavedFolder(home)).filePath(QStringLiteral("{CRASHED}.PlexaSnap")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(snapshot.ToBytes());
    }
    const QByteArray project = CArchiveBlob::Store([&](CArchive& ar) { snapshot.project.Serialize(ar); });

    QProcess starter;
    starter.setProcessEnvironment(env);
    starter.start(QStringLiteral(PLEXA_BINARY_PATH), {});
    ASSERT_TRUE(starter.waitForStarted(kWaitMs));

    // Two editors then hold lock files; the recovering one has a snapshot.
    const QStringList snapshots = WaitForOtherSnapshots(home, {QStringLiteral("{CRASHED}.PlexaSnap")}, 1);
    ASSERT_TRUE(WaitForLockCount(home, 2));
    ASSERT_EQ(snapshots.size(), 1);
    const QString recovered = QDir(UnsavedFolder(home)).filePath(snapshots.first());
    CFramePlacement placement;
    EXPECT_EQ(ProjectBytes(recovered, &placement).toHex(), project.toHex());
    EXPECT_EQ(placement.NormalRect(), QRect(40, 50, 760, 520));

    // The recovering editor was started by the program, not by the test:
    // it is found through its lock file and ended by its id.
    QString lock = recovered;
    lock.replace(QStringLiteral(".PlexaSnap"), QStringLiteral(".lock"));
    const qint64 recovering = LockHolder(lock);
    EXPECT_GT(recovering, 0);
    EXPECT_NE(recovering, starter.processId());
    if (recovering > 0 && recovering != starter.processId())
        ::kill(pid_t(recovering), SIGKILL);
    starter.kill();
    starter.waitForFinished();
}

// ---- hand-overs whose recovering instance died -----------------------------------

namespace {

QString RecoveringFolder(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("XDG_DATA_HOME/Vantoro/プレクサ/Recovering"));
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

TEST(RecoveryProcess, ADrawingWhoseRecoveringInstanceDiedEarlyComesBackAtTheNextStart)
{
    QTemporaryDir home;
    const CrashedDrawing crashed = CrashWithModifiedDrawings(home, {"10 20 650 500"}).first();
    ASSERT_FALSE(crashed.project.isEmpty());
    const QString handedOver = QDir(RecoveringFolder(home)).filePath(crashed.snapshotName);
    const QString claim = CRecoveryScan::ClaimPath(handedOver);

    qint64 recovering = 0;
    {
        // The recovering instance this start launches stops before reading.
        QProcessEnvironment wait;
        wait.insert(QStringLiteral("PLEXA_DRIVER_WAIT_BEFORE_RECOVERY"), QStringLiteral("1"));
        Instance starter(home, {}, true, wait);
        ASSERT_TRUE(starter.WaitFor(QStringLiteral("waiting ")));
        recovering = starter.LastStartingWith(QStringLiteral("waiting ")).mid(8).toLongLong();
        ASSERT_GT(recovering, 0);
        EndWithRecovering(starter);
    }
    // The starter is gone; the recovering instance alone holds the claim,
    // from its first moment.
    EXPECT_TRUE(QFile::exists(handedOver));
    EXPECT_FALSE(CExclusiveFile::IsFree(claim));
    ::kill(pid_t(recovering), SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return CExclusiveFile::IsFree(claim); }));

    // Two starts at once: the drawing comes back exactly once.
    auto a = std::make_unique<Instance>(home, QStringList(), false);
    auto b = std::make_unique<Instance>(home, QStringList(), false);
    a->WaitUntilReady();
    b->WaitUntilReady();
    const QStringList others = WaitForOtherSnapshots(home, {}, 1);
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(ProjectBytes(QDir(UnsavedFolder(home)).filePath(others.first())).toHex(), crashed.project.toHex());
    EXPECT_TRUE(WaitUntil([&] { return !QFile::exists(handedOver) && !QFile::exists(claim); }));
    QTest::qWait(1000);   // time for a second, wrong recovery to show up
    EXPECT_EQ(Snapshots(home).size(), 1);
    EXPECT_EQ(a->Count(QStringLiteral("recovered 無題(自動修復) * - プレクサ"))
                  + b->Count(QStringLiteral("recovered 無題(自動修復) * - プレクサ")),
              1);
    EndWithRecovering(*a);
    EndWithRecovering(*b);
    EXPECT_TRUE(WaitForLockCount(home, 0));
}

// The editor handed a snapshot it cannot read keeps it aside and ends
// without ever showing an empty window.
TEST(RecoveryProcess, TheEditorGivenAnUnreadableSnapshotKeepsItAsideAndEnds)
{
    QTemporaryDir home;
    const QProcessEnvironment env = plexa::test::PrivateHomeEnvironment(home);
    ASSERT_TRUE(QDir().mkpath(RecoveringFolder(home)));
    const QString handedOver = QDir(RecoveringFolder(home)).filePath(QStringLiteral("{DAMAGED}.PlexaSnap"));
    const QByteArray damaged("\x09\x00\x00\x05\x00\x00\x00ab", 9);
    {
        QFile file(handedOver);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    QProcess editor;
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(PLEXA_BINARY_PATH), {QStringLiteral("/recover"), handedOver});
    ASSERT_TRUE(editor.waitForFinished(kWaitMs)) << "the editor stays open with nothing to show";
    EXPECT_NE(editor.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(handedOver));
    QFile aside(QDir(UnsavedFolder(home)).filePath(QStringLiteral("{DAMAGED}.PlexaSnap.unreadable")));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), damaged);
    EXPECT_TRUE(WaitForLockCount(home, 0));
}

// ---- private folders that are not private ----------------------------------------

namespace {

QString ProgramFolder(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("XDG_DATA_HOME/Vantoro/プレクサ"));
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `folder`, by name.
QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Each private path replaced by a real symbolic link: the program never
// writes through it, never changes what it points to, says so once and runs
// without recovery.
TEST(PrivateFolderProcess, LinksInPlaceOfPrivatePathsAreNeverFollowed)
{
    struct Case
    {
        const char* name;
        const char* linked;       // the private path, relative to the program folder
        bool folder;              // the link points to a folder (else a file)
        bool warned;              // the start says the folder cannot be used
    };
    const Case cases[] = {
        {"Unsaved a link to a folder others can write", "Unsaved", true, true},
        {"Recovering a link to a folder of the user", "Recovering", true, true},
        {"lock.dat a link to a file of the user", "Unsaved/lock.dat", false, false},
        {"a lock file a link to a file of the user", "Unsaved/{DEAD}.lock", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        ASSERT_TRUE(QDir().mkpath(ProgramFolder(home) + QStringLiteral("/Unsaved")));
        const QString linkPath = QDir(ProgramFolder(home)).filePath(QString::fromLatin1(c.linked));
        const QString target = home.filePath(QStringLiteral("target"));
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(target));
            // A folder another user may write, or one the user shares.
            const QFileDevice::Permissions mode = QString::fromLatin1(c.linked) == u"Unsaved"
                ? QFileDevice::Permissions(0x7777)
                : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                      | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
            ASSERT_TRUE(QFile::setPermissions(target, mode));
            QDir().rmdir(linkPath);
        } else {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the user's own file");
        }
        ASSERT_TRUE(QFile::link(target, linkPath));
        const QFileDevice::Permissions modeBefore = QFile::permissions(target);
        // A crashed instance's drawing, which must not be read from or moved
        // into a linked folder.
        if (QString::fromLatin1(c.linked) != u"Unsaved") {
            QFile snapshot(ProgramFolder(home) + QStringLiteral("/Unsaved/{DEAD}.PlexaSnap"));
            ASSERT_TRUE(snapshot.open(QIODevice::WriteOnly));
            snapshot.write("not a snapshot");
        }

        Instance instance(home);
        instance.Send("modify");
        ASSERT_TRUE(instance.WaitFor(QStringLiteral("modified")));
        QTest::qWait(600);   // a few snapshot ticks
        EXPECT_EQ(instance.Count(QStringLiteral("recovered 無題(自動修復) * - プレクサ")), 0);
        const QString warning = instance.LastStartingWith(QStringLiteral("folders "));
        EXPECT_EQ(!warning.isEmpty(), c.warned) << qPrintable(warning);
        if (c.warned) {
            EXPECT_TRUE(warning.contains(QDir::toNativeSeparators(linkPath))) << qPrintable(warning);
        }

        EXPECT_EQ(QFile::permissions(target), modeBefore);
        if (c.folder) {
            EXPECT_EQ(FilesIn(target), QStringList()) << qPrintable(FilesIn(target).join(u' '));
        } else {
            EXPECT_EQ(ReadBytes(target), QByteArray("the user's own file"));
        }
        EXPECT_TRUE(QFileInfo(linkPath).isSymLink());
        instance.Quit();
    }
}
