// Instances as real processes: each runs the application's start-up and exit
// steps in its own process (the instance driver) with the same private user
// folders, as two copies of the editor of one user would.
#include "InstanceProcess.h"
#include "platform/CExclusiveFile.h"
#include "platform/CInstanceNotifier.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using plexa::test::Instance;
using plexa::test::kWaitMs;

// The notification folder under the private XDG_DATA_HOME that all instances of one home share;
// the entry counts below read it.
QString NotifyFolder(const QTemporaryDir& home)
{
    return home.filePath(QStringLiteral("XDG_DATA_HOME/Vantoro/プレクサ/Notify"));
}

} // namespace

TEST(InstanceProcess, EachInstanceHoldsItsOwnLockAndClosingOneRemovesOnlyItsOwn)
{
    QTemporaryDir home;
    Instance first(home);
    Instance second(home);
    ASSERT_FALSE(first.LockPath().isEmpty());
    ASSERT_NE(first.LockPath(), second.LockPath());
    // Each lock file lies in the shared Unsaved folder, and its name ends in a brace-enclosed part
    // followed by .lock.
    EXPECT_TRUE(first.LockPath().contains(QStringLiteral("/Vantoro/プレクサ/Unsaved/{")));
    EXPECT_TRUE(first.LockPath().endsWith(QStringLiteral("}.lock")));
    EXPECT_FALSE(CExclusiveFile::IsFree(first.LockPath()));
    EXPECT_FALSE(CExclusiveFile::IsFree(second.LockPath()));

    first.Quit();
    EXPECT_FALSE(QFile::exists(first.LockPath()));
    EXPECT_TRUE(QFile::exists(second.LockPath()));
    EXPECT_FALSE(CExclusiveFile::IsFree(second.LockPath()));
    second.Quit();
    EXPECT_FALSE(QFile::exists(second.LockPath()));
}

TEST(InstanceProcess, APaletteNoticeReachesTheOtherInstanceAndNotTheSender)
{
    QTemporaryDir home;
    Instance sender(home);
    Instance receiver(home);
    sender.Send("palette");
    ASSERT_TRUE(sender.WaitFor(QStringLiteral("sent ")));
    EXPECT_EQ(sender.LastStartingWith(QStringLiteral("sent ")), "sent 1");
    EXPECT_TRUE(receiver.WaitFor(QStringLiteral("notice")));
    // The short wait lets any notice wrongly sent back to the sender arrive before the counts are
    // taken.
    QTest::qWait(200);
    EXPECT_EQ(sender.Count(QStringLiteral("notice")), 0);
    EXPECT_EQ(receiver.Count(QStringLiteral("notice")), 1);
}

TEST(InstanceProcess, AKilledInstanceLeavesNothingThatHoldsUpALaterSender)
{
    QTemporaryDir home;
    Instance survivor(home);
    {
        Instance crashed(home);
        // A killed process runs no exit steps, so the lock can be free here only because the
        // process that held it is gone.
        crashed.Kill();
        EXPECT_TRUE(CExclusiveFile::IsFree(crashed.LockPath()));
    }
    // The survivor's and the killed instance's socket and lock file: four entries, while the dead
    // instance's are still present.
    EXPECT_EQ(QDir(NotifyFolder(home)).entryList(QDir::Files | QDir::System).size(), 4);

    QElapsedTimer timer;
    timer.start();
    Instance sender(home);
    sender.Send("palette");
    ASSERT_TRUE(sender.WaitFor(QStringLiteral("sent ")));
    EXPECT_EQ(sender.LastStartingWith(QStringLiteral("sent ")), "sent 1");
    // The timer also covers the sender's start-up, so the broadcast may wait at most about one
    // peer timeout on the dead endpoint, with 5 seconds of margin.
    EXPECT_LT(timer.elapsed(), CInstanceNotifier::kPeerTimeoutMs + 5000);
    EXPECT_TRUE(survivor.WaitFor(QStringLiteral("notice")));
    // The dead instance's socket and lock file are gone; the two live ones stay.
    EXPECT_EQ(QDir(NotifyFolder(home)).entryList(QDir::Files | QDir::System).size(), 4);
}

// In process: what other processes may send or leave behind.
TEST(InstanceNotifier, IgnoresAnythingButOneWellFormedMessage)
{
    QTemporaryDir dir;
    CInstanceNotifier notifier(dir.filePath(QStringLiteral("n")));
    ASSERT_TRUE(notifier.Start());
    // The notifier's folder must grant nothing to group or others; in QFile's permission flags,
    // 0x0077 covers exactly those bits.
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("n"))) & 0x0077, 0);
    QSignalSpy received(&notifier, &CInstanceNotifier::noticeReceived);

    const QByteArray good = CInstanceNotifier::EncodeMessage(CInstanceNotifier::Notice::PaletteChanged);
    QByteArray wrongKind = good;
    // A copy of the good message with one byte overwritten.
    wrongKind[5] = char(0x7F);
    // Only the last payload may be accepted. Free text, a seven-byte truncation, the altered copy
    // and 100000 bytes of filler must each be dropped, so the spy counts one signal.
    const QList<QByteArray> payloads = {QByteArray("hello, are you there"), good.left(7), wrongKind,
                                        QByteArray(100000, 'x'), good};
    for (const QByteArray& payload : payloads) {
        QLocalSocket peer;
        peer.connectToServer(dir.filePath(QStringLiteral("n/")) + notifier.EndpointName());
        ASSERT_TRUE(peer.waitForConnected(2000));
        peer.write(payload);
        peer.waitForBytesWritten(500);
        // Each payload goes over its own connection followed by a short wait, so each is read as
        // one message from one peer.
        QTest::qWait(50);
    }
    EXPECT_EQ(received.size(), 1);

    // A peer that connects and says nothing is dropped after a while.
    QLocalSocket silent;
    silent.connectToServer(dir.filePath(QStringLiteral("n/")) + notifier.EndpointName());
    ASSERT_TRUE(silent.waitForConnected(2000));
    QElapsedTimer timer;
    timer.start();
    while (silent.state() != QLocalSocket::UnconnectedState && timer.elapsed() < CInstanceNotifier::kPeerTimeoutMs + 2000)
        QTest::qWait(50);
    EXPECT_EQ(silent.state(), QLocalSocket::UnconnectedState);
}

TEST(InstanceNotifier, APeerThatNeverAnswersIsGivenUpWithoutBlocking)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("n"));
    CInstanceNotifier sender(folder);
    ASSERT_TRUE(sender.Start());
    // A live-looking endpoint (held lock) whose server never accepts.
    CExclusiveFile lock;
    // The lock file and the server share a base name, which makes this endpoint look like a live
    // instance to the sender.
    ASSERT_TRUE(lock.Open(QDir(folder).filePath(QStringLiteral("00000000000000aa.lock")), CExclusiveFile::CreateAlways));
    QLocalServer mute;
    mute.setMaxPendingConnections(0);
    ASSERT_TRUE(mute.listen(QDir(folder).filePath(QStringLiteral("00000000000000aa"))));

    QSignalSpy finished(&sender, &CInstanceNotifier::broadcastFinished);
    QElapsedTimer timer;
    timer.start();
    // With one other endpoint in the folder, Broadcast returns 1; the end of its work is reported
    // later through broadcastFinished.
    EXPECT_EQ(sender.Broadcast(CInstanceNotifier::Notice::PaletteChanged), 1);
    EXPECT_LT(timer.elapsed(), 500);   // the call itself returns at once
    ASSERT_TRUE(finished.wait(CInstanceNotifier::kPeerTimeoutMs + 3000));
}
