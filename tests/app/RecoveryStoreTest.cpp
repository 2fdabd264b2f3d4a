// The crash-recovery snapshot of one instance, the start-up scan over the
// Unsaved folder and the rebuilding of a handed-over drawing, in process.
// Crashes of real processes are in RecoveryProcessTest.cpp.
#include "app/CPlexaAppState.h"
#include "app/CRecovery.h"
#include "app/CRecoveryScan.h"
#include "app/CRecoverySnapshot.h"
#include "app/CRecoveryStore.h"
#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCRectItem.h"
#include "model/CCData.h"
#include "platform/CExclusiveFile.h"
#include "platform/CSafeFile.h"
#include "platform/CUserFolders.h"
#include "platform/CUserMessage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty array, so a missing snapshot compares unequal to
// any written bytes instead of stopping the test here.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open is reported while
// the calling test goes on; Truncate lets one path be rewritten with shorter content, as the
// truncated-file loop does.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Serializes a project record the way the snapshot must embed it, so the layout test can compare
// the stored bytes with these exactly.
QByteArray ProjectBytes(const std::shared_ptr<CCData>& data, const QString& image, const QString& html)
{
    CProjectData project;
    project.data = data;
    project.imageExportPath = image;
    project.htmlExportPath = html;
    return CArchiveBlob::Store([&](CArchive& ar) { project.Serialize(ar); });
}

// Every field gets its own value, so a round trip that dropped or swapped two fields fails the
// equality check on the read placement.
CFramePlacement SomePlacement()
{
    CFramePlacement p;
    p.left = 10;
    p.top = 20;
    p.right = 810;
    p.bottom = 620;
    p.maximized = true;
    p.propertyWidth = 240;
    p.propertyHeight = 300;
    return p;
}

// A document whose recovery store writes into a private Unsaved folder.
class RecoveryStoreTest : public testing::Test
{
protected:
    // dir is declared before store and so is built first, which gives the store an existing
    // folder; the hook is installed before OnNewDocument so the new, unmodified drawing already
    // reports to the store.
    RecoveryStoreTest() : store(dir.path(), QStringLiteral("{ID}"))
    {
        store.SetPlacementSource([] { return SomePlacement(); });
        doc.SetRecoveryHook(&store);
        doc.OnNewDocument();
    }

    // Each call is one one-shot change, one undo step, as the undo back to the saved state in the
    // first test relies on; distinct x values keep successive rectangles different.
    void AddRect(float x = 10)
    {
        doc.RunOneShotChange([x](CCData& data) {
            auto item = std::make_shared<CCRectItem>();
            item->SetFrame(QRectF(x, 10, 50, 30));
            data.items.push_back(item);
        });
    }

    // Looks only at the file on disk, so it reflects what a crash would leave behind.
    bool HasSnapshot() const { return QFile::exists(store.SnapshotPath()); }

    // doc is declared last and therefore destroyed first, while the store its recovery hook points
    // at still exists.
    QTemporaryDir dir;
    CRecoveryStore store;
    CPlexaDoc doc;
};

} // namespace

TEST_F(RecoveryStoreTest, SnapshotExistsExactlyWhileTheDrawingIsModified)
{
    // An unmodified drawing is asked for a snapshot directly, and no file may appear.
    store.WriteSnapshot(doc);
    EXPECT_FALSE(HasSnapshot()) << "an unmodified drawing has no snapshot";

    AddRect();
    // RequestRecoverySnapshot plays the part of a snapshot-timer tick.
    doc.RequestRecoverySnapshot();
    ASSERT_TRUE(HasSnapshot());
    // Hidden is included so that a dot-prefixed in-progress write file, as named in the scan
    // tests, would also be counted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("{ID}.PlexaSnap")}))
        << "no temporary file is left";
    // All group and other bits; the snapshot must have none of them set.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(store.SnapshotPath()) & others) << "the drawing is readable by its owner only";

    const QString path = dir.filePath(QStringLiteral("plan.PlexaProject"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(HasSnapshot()) << "saving removes it";

    AddRect(100);
    doc.RequestRecoverySnapshot();
    ASSERT_TRUE(HasSnapshot());
    // Undo makes the drawing unmodified again, but the snapshot is only removed when the next tick
    // sees that.
    doc.OnEditUndo();   // back to the saved state
    EXPECT_TRUE(HasSnapshot()) << "nothing happens before the next tick";
    doc.RequestRecoverySnapshot();
    EXPECT_FALSE(HasSnapshot()) << "the next tick removes it";

    AddRect(200);
    doc.RequestRecoverySnapshot();
    ASSERT_TRUE(HasSnapshot());
    // A new drawing is unmodified, so the previous drawing's snapshot must go at once rather than
    // at the next tick.
    doc.OnNewDocument();
    EXPECT_FALSE(HasSnapshot()) << "a new drawing drops the old one's snapshot";
}

TEST_F(RecoveryStoreTest, SnapshotHoldsPathProjectAndPlacementInThatOrder)
{
    // A titled drawing with both export paths set, so that the path and every project field appear
    // in the snapshot.
    doc.SetPathName(dir.filePath(QStringLiteral("original.PlexaProject")));
    doc.SetImageExportPath(QStringLiteral("/out/a.png"));
    doc.SetHtmlExportPath(QStringLiteral("/out/a.html"));
    AddRect();
    doc.RequestRecoverySnapshot();

    const QByteArray bytes = ReadAll(store.SnapshotPath());
    const QByteArray project = ProjectBytes(doc.GetData(), QStringLiteral("/out/a.png"), QStringLiteral("/out/a.html"));
    // The path is stored as an archive string, and its encoded length is what places the project
    // record.
    const QByteArray path = CArchiveBlob::Store([&](CArchive& ar) { ar.WriteString(doc.GetPathName()); });
    // Header 0x09 v0, path, project record, placement 0xAD v0 with eight ints.
    ASSERT_EQ(bytes.size(), 3 + path.size() + project.size() + 3 + 8 * 4);
    EXPECT_EQ(bytes.left(3).toHex(), "090000");
    // The path comes right after the three header bytes.
    EXPECT_EQ(bytes.mid(3, path.size()), path);
    // Compared as hex so that a mismatch prints the differing bytes.
    EXPECT_EQ(bytes.mid(3 + path.size(), project.size()).toHex(), project.toHex());
    EXPECT_EQ(bytes.mid(3 + path.size() + project.size(), 3).toHex(), "ad0000");

    // Reading back proves the layout above is also what ReadFile accepts, with the path and
    // placement restored.
    CRecoverySnapshot read;
    ASSERT_TRUE(read.ReadFile(store.SnapshotPath()));
    EXPECT_EQ(read.documentPath, doc.GetPathName());
    EXPECT_EQ(read.placement, SomePlacement());
}

TEST_F(RecoveryStoreTest, RewritesOnlyWhenTheDrawingChanged)
{
    AddRect();
    doc.RequestRecoverySnapshot();
    // The file is deleted behind the store's back; a second tick with no change must not bring it
    // back.
    ASSERT_TRUE(QFile::remove(store.SnapshotPath()));
    doc.RequestRecoverySnapshot();
    EXPECT_FALSE(HasSnapshot()) << "the same drawing is not written twice";

    // A change that continues its undo step edits the same drawing object
    // (typing, for one): it still needs a new snapshot.
    for (int i = 0; i < 2; ++i) {
        // Both edits continue the same undo step, so the drawing object stays the same while its
        // width grows by one each time.
        CEditTransaction edit = doc.OpenEdit(13);
        edit.Data().width += 1;
        edit.Commit();
    }
    // This tick must write even though the drawing object did not change; the read width must
    // equal the current one, after both increments.
    doc.RequestRecoverySnapshot();
    CRecoverySnapshot read;
    ASSERT_TRUE(read.ReadFile(store.SnapshotPath()));
    EXPECT_EQ(read.project.data->width, doc.GetData()->width);
}

TEST_F(RecoveryStoreTest, ATickDuringAChangeWritesWhenTheChangeEnds)
{
    // The transaction stays open, so the drawing is in the middle of a change when the tick comes.
    CEditTransaction edit = doc.OpenEdit(0);
    edit.Data().items.push_back(std::make_shared<CCRectItem>());
    doc.RequestRecoverySnapshot();
    // The tick is recorded as pending instead of writing a half-done drawing.
    EXPECT_TRUE(doc.IsSnapshotPending());
    EXPECT_FALSE(HasSnapshot());
    // Committing the change carries out the pending write at once, without another tick.
    edit.Commit();
    EXPECT_FALSE(doc.IsSnapshotPending());
    EXPECT_TRUE(HasSnapshot());
}

TEST_F(RecoveryStoreTest, AFailedWriteKeepsThePreviousSnapshotAndIsRetried)
{
    AddRect();
    doc.RequestRecoverySnapshot();
    // The snapshot of the one-rectangle drawing, which the failed write must leave untouched.
    const QByteArray previous = ReadAll(store.SnapshotPath());

    AddRect(100);
    {
        // The disk is full part-way through the snapshot.
        CSafeFile::ScopedFault full(CSafeFile::CFault{16, false});
        // The fault is active only inside this scope, so only this tick's write fails.
        doc.RequestRecoverySnapshot();
    }
    // The old file is unchanged and it is the folder's only file, so the failed write left no
    // partial temporary file.
    EXPECT_EQ(ReadAll(store.SnapshotPath()), previous);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // No change happened since the failure, yet this tick writes, because the failed write did not
    // count as done; the two rectangles prove it.
    doc.RequestRecoverySnapshot();
    CRecoverySnapshot read;
    ASSERT_TRUE(read.ReadFile(store.SnapshotPath()));
    EXPECT_EQ(read.project.data->items.size(), 2u);
}

TEST(RecoverySnapshot, ATruncatedOrForeignFileIsNotRead)
{
    QTemporaryDir dir;
    CRecoverySnapshot snapshot;
    snapshot.project.data = std::make_shared<CCData>();
    snapshot.placement = SomePlacement();
    const QByteArray whole = snapshot.ToBytes();
    const QString path = dir.filePath(QStringLiteral("s.PlexaSnap"));
    // A snapshot short by its last byte, only its three header bytes, three bytes that are not a
    // snapshot header, and an empty file.
    for (const QByteArray& bytes : {whole.left(whole.size() - 1), whole.left(3), QByteArray("\x8F\x01\x00", 3),
                                    QByteArray()}) {
        WriteAll(path, bytes);
        CRecoverySnapshot read;
        // A preset path shows that a failed read leaves the object as it was.
        read.documentPath = QStringLiteral("kept");
        EXPECT_FALSE(read.ReadFile(path)) << bytes.toHex().constData();
        EXPECT_EQ(read.documentPath, QStringLiteral("kept"));
    }
    // The complete bytes read fine, so each failure above came from the damage alone.
    WriteAll(path, whole);
    CRecoverySnapshot read;
    EXPECT_TRUE(read.ReadFile(path));
}

// ---- start-up scan -----------------------------------------------------------------

namespace {

class RecoveryScanTest : public testing::Test
{
protected:
    RecoveryScanTest() { QDir().mkpath(Handover()); }

    QString Unsaved(const QString& name = QString()) const { return QDir(unsaved.path()).filePath(name); }
    QString Handover(const QString& name = QString()) const
    {
        return QDir(handover.path()).filePath(name);
    }
    void Touch(const QString& name) { WriteAll(Unsaved(name), "x"); }

    // The launcher callback records each handed-over path and returns launches, which tells the
    // scan whether the start succeeded; Run returns false when the scan itself is skipped.
    bool Scan(bool launches = true)
    {
        return CRecoveryScan(unsaved.path(), handover.path(), [this, launches](const QString& path, CExclusiveFile& claim) {
                   // The scan holds the claim while it starts the instance.
                   EXPECT_TRUE(claim.IsOpen());
                   // The claim file must still be held while the instance starts, so no second
                   // scan can hand the same snapshot over.
                   EXPECT_FALSE(CExclusiveFile::IsFree(CRecoveryScan::ClaimPath(path)));
                   launched << path;
                   return launches;
               }).Run();
    }

    QTemporaryDir unsaved;
    QTemporaryDir handover;
    QStringList launched;
};

} // namespace

TEST_F(RecoveryScanTest, HandsOverOnlySnapshotsOfInstancesThatAreGone)
{
    CExclusiveFile live;
    // Holding the lock open marks {LIVE} as a running instance; {DEAD}'s lock file exists but
    // nobody holds it.
    ASSERT_TRUE(live.Open(Unsaved(QStringLiteral("{LIVE}.lock")), CExclusiveFile::CreateAlways));
    Touch(QStringLiteral("{LIVE}.PlexaSnap"));
    Touch(QStringLiteral("{LIVE}.tmp"));
    Touch(QStringLiteral("{DEAD}.lock"));   // nobody holds it: its instance crashed
    Touch(QStringLiteral("{DEAD}.PlexaSnap"));
    Touch(QStringLiteral("{GONE}.PlexaSnap"));   // lock already removed by an earlier scan
    Touch(QStringLiteral("{GONE}.PlexaSnap.unreadable"));
    // Snapshot writes in progress (see CSafeFile): a live instance's stays,
    // a dead one's is a leftover.
    Touch(QStringLiteral(".{LIVE}.PlexaSnap.a1B2c3"));
    Touch(QStringLiteral(".{DEAD}.PlexaSnap.a1B2c3"));

    ASSERT_TRUE(Scan());

    EXPECT_TRUE(QFile::exists(Unsaved(QStringLiteral(".{LIVE}.PlexaSnap.a1B2c3"))));
    EXPECT_FALSE(QFile::exists(Unsaved(QStringLiteral(".{DEAD}.PlexaSnap.a1B2c3"))));
    EXPECT_TRUE(QFile::exists(Unsaved(QStringLiteral("{LIVE}.lock"))));
    EXPECT_TRUE(QFile::exists(Unsaved(QStringLiteral("{LIVE}.PlexaSnap"))));
    // Other files of a running instance are removed; only its snapshot and its in-progress write
    // survive.
    EXPECT_FALSE(QFile::exists(Unsaved(QStringLiteral("{LIVE}.tmp"))));
    EXPECT_FALSE(QFile::exists(Unsaved(QStringLiteral("{DEAD}.lock"))));
    EXPECT_FALSE(QFile::exists(Unsaved(QStringLiteral("{DEAD}.PlexaSnap"))));
    // A snapshot set aside as unreadable is left alone and never handed over.
    EXPECT_TRUE(QFile::exists(Unsaved(QStringLiteral("{GONE}.PlexaSnap.unreadable"))));
    // The scan's own lock file remains in the folder after the scan.
    EXPECT_TRUE(QFile::exists(Unsaved(QString::fromLatin1(CRecoveryScan::kScanLockName))));
    // Sorted because the test does not depend on the order in which the scan visits files.
    launched.sort();
    EXPECT_EQ(launched, QStringList({Handover(QStringLiteral("{DEAD}.PlexaSnap")),
                                     Handover(QStringLiteral("{GONE}.PlexaSnap"))}));
    // Each launched path still exists, since the started instance has yet to read it.
    for (const QString& path : launched)
        EXPECT_TRUE(QFile::exists(path));
}

TEST_F(RecoveryScanTest, ASnapshotNobodyCouldBeStartedForStaysForTheNextScan)
{
    Touch(QStringLiteral("{DEAD}.PlexaSnap"));
    WriteAll(Handover(QStringLiteral("{DEAD}.PlexaSnap")), "older");
    // With the start failing, the Unsaved snapshot keeps its own content and the earlier file of
    // that name in Handover is gone.
    ASSERT_TRUE(Scan(false));
    EXPECT_EQ(ReadAll(Unsaved(QStringLiteral("{DEAD}.PlexaSnap"))), "x");
    EXPECT_FALSE(QFile::exists(Handover(QStringLiteral("{DEAD}.PlexaSnap"))));
}

TEST_F(RecoveryScanTest, HandedOverSnapshotsWhoseRecoveringInstanceIsGoneAreHandedOverAgain)
{
    WriteAll(Handover(QStringLiteral("{DIED}.PlexaSnap")), "a");   // its instance died before reading it
    WriteAll(Handover(QStringLiteral("{DIED}.lock")), "");
    WriteAll(Handover(QStringLiteral("{OLDER}.PlexaSnap")), "b");   // handed over without a claim
    // {BUSY} has a held claim, {DIED} an unheld one and {OLDER} none; only a held claim keeps a
    // handed-over snapshot from being handed over again.
    WriteAll(Handover(QStringLiteral("{BUSY}.PlexaSnap")), "c");   // its instance is reading it
    CExclusiveFile busy;
    ASSERT_TRUE(busy.Open(Handover(QStringLiteral("{BUSY}.lock")), CExclusiveFile::CreateAlways));

    ASSERT_TRUE(Scan());
    launched.sort();
    EXPECT_EQ(launched, QStringList({Handover(QStringLiteral("{DIED}.PlexaSnap")),
                                     Handover(QStringLiteral("{OLDER}.PlexaSnap"))}));
    EXPECT_EQ(ReadAll(Handover(QStringLiteral("{BUSY}.PlexaSnap"))), "c");

    // A start that fails leaves them for the next scan.
    launched.clear();
    // Both are offered again; a failed start leaves the files where they were.
    ASSERT_TRUE(Scan(false));
    EXPECT_EQ(launched.size(), 2);
    EXPECT_TRUE(QFile::exists(Handover(QStringLiteral("{DIED}.PlexaSnap"))));
}

TEST_F(RecoveryScanTest, IsSkippedWhileAnotherInstanceScans)
{
    CExclusiveFile other;
    // Another process holding the scan lock makes Run return false without touching anything.
    ASSERT_TRUE(other.Open(Unsaved(QString::fromLatin1(CRecoveryScan::kScanLockName)), CExclusiveFile::CreateAlways));
    Touch(QStringLiteral("{DEAD}.PlexaSnap"));
    EXPECT_FALSE(Scan());
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(QFile::exists(Unsaved(QStringLiteral("{DEAD}.PlexaSnap"))));
}

// ---- recovery in the new instance ---------------------------------------------------

namespace {

class RecoverDocumentTest : public testing::Test
{
protected:
    // Messages are swallowed so that recovery failures do not wait for an answer; the recovering
    // folder must exist before HandOver writes into it.
    RecoverDocumentTest() : m_messages([](const QString&, CUserMessage::Icon) {})
    {
        state.InitInstance([] { return qint64(1000000); });
        EXPECT_TRUE(CUserFolders::MakePrivateFolder(CUserFolders::RecoveringFolder()));
        doc.SetRecoveryHook(&state.Recovery());
        doc.OnNewDocument();
    }

    // A snapshot as the scan hands it over.
    QString HandOver(const QString& documentPath)
    {
        CRecoverySnapshot snapshot;
        snapshot.documentPath = documentPath;
        snapshot.project.data = std::make_shared<CCData>();
        auto item = std::make_shared<CCRectItem>();
        item->SetFrame(QRectF(5, 5, 40, 40));
        snapshot.project.data->items.push_back(item);
        snapshot.project.imageExportPath = QStringLiteral("/out/x.png");
        snapshot.placement = SomePlacement();
        // A fixed name, from which the unreadable test derives the set-aside file's name.
        const QString path = QDir(CUserFolders::RecoveringFolder()).filePath(QStringLiteral("{OLD}.PlexaSnap"));
        WriteAll(path, snapshot.ToBytes());
        return path;
    }

    bool Recover(const QString& path)
    {
        // The placement callback stores what recovery restores, for comparison with the
        // handed-over one.
        return CRecovery::RecoverDocument(path, state, doc, [this](const CFramePlacement& p) { placement = p; });
    }

    CUserMessage::ScopedHandler m_messages;
    CPlexaAppState state;
    CPlexaDoc doc;
    CFramePlacement placement;
    QTemporaryDir dir;
};

} // namespace

TEST_F(RecoverDocumentTest, RebuildsATitledDrawingThatSavesToItsOriginalFile)
{
    const QString original = dir.filePath(QStringLiteral("plan.PlexaProject"));
    const QString path = HandOver(original);
    ASSERT_TRUE(Recover(path));
    EXPECT_TRUE(QFile::exists(path)) << "kept until the drawing is this instance's own";
    // FinishHandOver deletes both the snapshot and its claim file.
    CRecovery::FinishHandOver(path);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(CRecoveryScan::ClaimPath(path)));
    EXPECT_EQ(doc.GetData()->items.size(), 1u);
    EXPECT_EQ(doc.GetImageExportPath(), QStringLiteral("/out/x.png"));
    EXPECT_EQ(doc.GetPathName(), original);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.IsRestoredFromRecovery());
    // No undo position matches a saved state and there is nothing to undo, so the recovered
    // drawing stays modified and is the start of its history.
    EXPECT_EQ(doc.GetUndoBuffer()->GetSavedPosition(), -1);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(placement, SomePlacement());

    bool asked = false;
    doc.SetSaveDialog([&](const CFileDialogDFRequest&) {
        asked = true;
        return QString();
    });
    // A titled recovered drawing saves straight to its original path without a dialog.
    ASSERT_TRUE(doc.OnFileSave());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(QFile::exists(original));
}

TEST_F(RecoverDocumentTest, AnUntitledDrawingAsksForANameOnSave)
{
    ASSERT_TRUE(Recover(HandOver(QString())));
    EXPECT_TRUE(doc.GetPathName().isEmpty());
    const QString chosen = dir.filePath(QStringLiteral("named.PlexaProject"));
    bool asked = false;
    doc.SetSaveDialog([&](const CFileDialogDFRequest&) {
        asked = true;
        return chosen;
    });
    ASSERT_TRUE(doc.OnFileSave());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(QFile::exists(chosen));
}

TEST_F(RecoverDocumentTest, AnUnreadableSnapshotIsKeptAsideAndTheDrawingStaysEmpty)
{
    const QString path = HandOver(QString());
    // Only the first 20 bytes are kept, so ReadFile fails.
    const QByteArray damaged = ReadAll(path).left(20);
    WriteAll(path, damaged);
    // A claim file is created so the test can check that the failed recovery removes it as well.
    WriteAll(CRecoveryScan::ClaimPath(path), "");
    EXPECT_FALSE(Recover(path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(CRecoveryScan::ClaimPath(path)));
    // The damaged bytes move to the Unsaved folder under the .unreadable name that the scan leaves
    // alone.
    EXPECT_EQ(ReadAll(QDir(state.UnsavedFolder()).filePath(QStringLiteral("{OLD}.PlexaSnap.unreadable"))), damaged);
    EXPECT_TRUE(doc.GetData()->items.empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(RecoverDocumentTest, AFileOutsideTheHandOverFolderIsNeitherReadNorDeleted)
{
    const QString handed = HandOver(QString());
    const QString elsewhere = dir.filePath(QStringLiteral("mine.PlexaSnap"));
    ASSERT_TRUE(QFile::copy(handed, elsewhere));
    // Recovery refuses a path outside the recovering folder, and the file survives.
    EXPECT_FALSE(Recover(elsewhere));
    EXPECT_TRUE(QFile::exists(elsewhere));
    EXPECT_TRUE(doc.GetData()->items.empty());
}
