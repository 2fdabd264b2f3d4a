/*
 * Drives CPlexaDoc through a fixture that attaches a CTestView and a CTestRecoveryHook and
 * collects user messages into shown instead of displaying them. Changes go through
 * CEditTransaction objects from OpenEdit or OpenItemEdit: a commit records an undo step or
 * continues the open one according to its kind, and a transaction dropped uncommitted leaves the
 * document as it was. The cases cover the modified mark against the saved position, undo series,
 * view state on undo, recovery snapshots, saving and opening with their failure results, export
 * path derivation, CDefaultFolders and command enabling.
 */
#include "DocTestItems.h"

#include "TestSupport.h"
#include "archive/CArchive.h"
#include "document/CDefaultCanvas.h"
#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "platform/CProfile.h"
#include "platform/CUserMessage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

using plexa::test::CTestItem;

namespace {

// A document with a view and a recovery hook attached, and the messages it
// showed collected instead of printed.
class CPlexaDocTest : public testing::Test
{
protected:
    // Members are built in declaration order, so shown exists before the handler that appends to
    // it, and doc is destroyed first, before the view and recovery hook it holds pointers to.
    // OnNewDocument then gives each case a new drawing.
    CPlexaDocTest()
        : m_messages([this](const QString& text, CUserMessage::Icon) { shown << text; })
    {
        doc.AddView(&view);
        doc.SetRecoveryHook(&recovery);
        doc.OnNewDocument();
    }

    // One undoable gesture that adds an item and selects it.
    std::shared_ptr<CTestItem> AddItem(float x = 10, float y = 10)
    {
        auto item = CTestItem::Make(x, y, 20, 20);
        // Kind 0 never continues an earlier step, so each call adds exactly one undo step holding
        // a 20 by 20 item at (x, y).
        CEditTransaction edit = doc.OpenEdit(0);
        CCData& data = edit.Data();
        data.items.push_back(item);
        // Selecting only the new item makes a following ChangeFill act on it alone.
        data.selection = {static_cast<int>(data.items.size()) - 1};
        edit.Commit();
        return item;
    }

    // An edit of the selected items' fill colour through one property control.
    void ChangeFill(int kind, quint32 color)
    {
        // The Selection scope lets the edit change the selected items; the clone case below shows
        // they are replaced by clones first, so older history entries keep their colour.
        CEditTransaction edit = doc.OpenEdit(kind, CPlexaDoc::EditScope::Selection);
        for (const auto& item : edit.Data().GetSelectedItems())
            std::static_pointer_cast<CTestItem>(item)->fill.color = color;
        edit.Commit();
    }

    QString PathIn(const QString& name) const { return dir.filePath(name); }

    QStringList shown;
    // Routes CUserMessage output into shown for the fixture's lifetime; cases check shown stays
    // empty because the document returns failures in a CActionResult instead of showing them.
    CUserMessage::ScopedHandler m_messages;
    // Each case writes its files into a fresh temporary folder that QTemporaryDir removes when the
    // fixture ends.
    QTemporaryDir dir;
    plexa::test::CTestView view;
    plexa::test::CTestRecoveryHook recovery;
    CPlexaDoc doc;
};

// Returns an empty array when the file cannot be opened, which is why the failed-save case first
// asserts the saved bytes are not empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A stored CDefaultCanvas is read by the next OnNewDocument; a value cut short to two bytes is
// rejected and the size falls back to 800 wide. The stored value is deleted at the end so later
// cases start without it.
TEST_F(CPlexaDocTest, NewDocumentUsesStoredDefaultCanvasOrEightHundredBySixHundred)
{
    EXPECT_EQ(doc.GetData()->width, 800);
    EXPECT_EQ(doc.GetData()->height, 600);
    EXPECT_EQ(doc.GetData()->background.color, 0xFFFFFFFFu);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("無題"));

    CProfile profile;
    CDefaultCanvas stored{320, 200, CCColorSpec::SolidColor(0xFF112233u)};
    stored.Save(profile);
    doc.OnNewDocument();
    EXPECT_EQ(doc.GetData()->width, 320);
    EXPECT_EQ(doc.GetData()->background.color, 0xFF112233u);

    profile.WriteBinary(QStringLiteral("Settings"), QStringLiteral("DefaultCanvasProperties"),
                        QByteArray("\xF5\x00", 2));   // cut short
    doc.OnNewDocument();
    EXPECT_EQ(doc.GetData()->width, 800);
    profile.DeleteValue(QStringLiteral("Settings"), QStringLiteral("DefaultCanvasProperties"));
}

// With one step, undo returns to the position that matched the unmodified state, so the mark
// clears; redo sets it again.
TEST_F(CPlexaDocTest, UndoOfTheOnlyChangeIsUnmodifiedRedoIsModified)
{
    AddItem();
    EXPECT_TRUE(doc.IsModified());
    doc.OnEditUndo();
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.GetData()->items.empty());
    doc.OnEditRedo();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetData()->items.size(), 1u);
}

TEST_F(CPlexaDocTest, SaveChangeUndoReturnsToUnmodified)
{
    AddItem();
    ASSERT_TRUE(doc.DoSave(PathIn("a.PlexaProject")));
    EXPECT_FALSE(doc.IsModified());
    ChangeFill(6, 0xFF00FF00u);
    EXPECT_TRUE(doc.IsModified());
    doc.OnEditUndo();
    EXPECT_FALSE(doc.IsModified());
}

// The save marks the position after the second item; undoing and then adding drops the redo step
// that led there, so no history position equals the saved one any more and each of the four undos
// and four redos leaves the drawing modified.
TEST_F(CPlexaDocTest, ChangingAfterUndoingPastTheSaveStaysModified)
{
    AddItem();
    AddItem(40, 40);
    ASSERT_TRUE(doc.DoSave(PathIn("a.PlexaProject")));
    doc.OnEditUndo();
    AddItem(70, 70);
    EXPECT_FALSE(doc.CanRedo()) << "the change removed the undone step";
    for (int i = 0; i < 4; ++i) {
        doc.OnEditUndo();
        EXPECT_TRUE(doc.IsModified());
    }
    for (int i = 0; i < 4; ++i) {
        doc.OnEditRedo();
        EXPECT_TRUE(doc.IsModified());
    }
}

// Two kind-6 edits in a row make one step, kind 5 starts another, and two kind-0 edits make two
// more, giving start + 4. After an undo the next kind-6 edit starts a new step that takes the
// undone one's place, so the count is start + 5 again.
TEST_F(CPlexaDocTest, SameNonZeroKindContinuesTheStepOtherKindsStartOne)
{
    AddItem();
    const int start = doc.GetUndoBuffer()->GetCount();
    ChangeFill(6, 0xFF000001u);
    ChangeFill(6, 0xFF000002u);
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), start + 1) << "one control, one step";
    ChangeFill(5, 0xFF000003u);
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), start + 2) << "another control starts a step";
    ChangeFill(0, 0xFF000004u);
    ChangeFill(0, 0xFF000005u);
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), start + 4) << "kind 0 never continues";

    // Undo and redo end every series: the same control then starts afresh.
    ChangeFill(6, 0xFF000006u);
    doc.OnEditUndo();
    ChangeFill(6, 0xFF000007u);
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), start + 5);
}

// An edit dropped without a commit, whether it opened a step or continued
// one, leaves the drawing, the history (redo steps included) and the
// modified mark exactly as they were; the step it continued stays open.
TEST_F(CPlexaDocTest, AnEditDroppedUncommittedLeavesEverythingAsBefore)
{
    // The setup ends with an open kind-6 series, so the loop covers an edit that starts a step
    // (kind 0) and one that continues it (kind 6).
    AddItem();
    AddItem(40, 40);
    doc.OnEditUndo();   // a redo step to keep
    ChangeFill(6, 0xFF000001u);
    doc.OnEditUndo();
    ChangeFill(6, 0xFF000002u);   // opens the kind-6 step

    for (const int kind : {0, 6}) {
        SCOPED_TRACE(kind);
        // Comparing the serialized bytes catches any leftover change to item colours, the item
        // list or the canvas width.
        const QByteArray before = plexa::test::StoreToBytes([this](CArchive& ar) { doc.Serialize(ar); });
        const int count = doc.GetUndoBuffer()->GetCount();
        const int position = doc.GetUndoBuffer()->GetCurrentPosition();
        const bool modified = doc.IsModified();
        {
            // Continues reports whether this transaction joins the open step, which only the same
            // non-zero kind does.
            CEditTransaction edit = doc.OpenEdit(kind, CPlexaDoc::EditScope::Selection);
            EXPECT_EQ(edit.Continues(), kind == 6);
            for (const auto& item : edit.Data().GetSelectedItems())
                std::static_pointer_cast<CTestItem>(item)->fill.color = 0xFFABCDEFu;
            edit.Data().items.push_back(CTestItem::Make(70, 70, 5, 5));
            edit.Data().width = 123;
            EXPECT_TRUE(doc.IsInChange());
        }
        // Leaving the scope without Commit closes the change and rolls back everything the
        // transaction touched.
        EXPECT_FALSE(doc.IsInChange());
        EXPECT_EQ(plexa::test::StoreToBytes([this](CArchive& ar) { doc.Serialize(ar); }), before);
        EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), count);
        EXPECT_EQ(doc.GetUndoBuffer()->GetCurrentPosition(), position);
        EXPECT_EQ(doc.IsModified(), modified);
    }
    // The kind-6 step is still open for the same control.
    const int count = doc.GetUndoBuffer()->GetCount();
    ChangeFill(6, 0xFF000003u);
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), count);
}

// The command states are refreshed when the document reports a change: by
// then the edit is closed and undo is possible.
TEST_F(CPlexaDocTest, ListenersOfACommittedEditSeeItsUndoStep)
{
    // documentUpdated is emitted after the edit has closed and its step is recorded, so CanUndo
    // read inside the slot is already true, also for a second edit where the modified mark does
    // not change.
    bool undoSeen = false;
    QObject::connect(&doc, &CPlexaDoc::documentUpdated, &doc, [&] { undoSeen = doc.CanUndo(); });
    AddItem();
    EXPECT_TRUE(undoSeen);
    undoSeen = false;
    AddItem(40, 40);
    EXPECT_TRUE(undoSeen) << "a second edit, with the modified mark unchanged";
}

TEST_F(CPlexaDocTest, AnEditEndedByAResetClosesNothingLater)
{
    // OnNewDocument ends the open transaction; committing or abandoning it afterwards does
    // nothing, so it cannot close or roll back the newer edit opened meanwhile.
    CEditTransaction stale = doc.OpenEdit(0);
    stale.Data().width = 321;
    doc.OnNewDocument();
    EXPECT_FALSE(stale.IsOpen());
    CEditTransaction edit = doc.OpenEdit(0);
    stale.Commit();
    stale.Abandon();
    EXPECT_TRUE(doc.IsInChange()) << "the new edit stays open";
    edit.Data().width = 500;
    edit.Commit();
    EXPECT_EQ(doc.GetData()->width, 500);
    EXPECT_TRUE(doc.CanUndo());
}

// OpenItemEdit(1) joins whatever step is open without adding one and sets the change kind to 1.
// Kind 13 from item edits behaves like any other non-zero kind: two in a row add one step.
// OpenEdit(1) after them adds another.
TEST_F(CPlexaDocTest, ItemAnswerOfKindOneContinuesWhateverCameBefore)
{
    AddItem();
    const int count = doc.GetUndoBuffer()->GetCount();
    {
        CEditTransaction edit = doc.OpenItemEdit(1);
        EXPECT_TRUE(edit.Continues());
        edit.Commit();
    }
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), count);
    EXPECT_EQ(doc.GetChangeKind(), 1);

    doc.OpenItemEdit(13).Commit();
    doc.OpenItemEdit(13).Commit();
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), count + 1);

    doc.OpenEdit(1).Commit();   // outside item answers kind 1 is an ordinary kind
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), count + 2);
}

// The first kind-6 edit replaces the selected item with a clone before changing its fill, so the
// object held by the earlier step keeps its colour. A continuing kind-6 edit works on that same
// clone, and undo puts the original object back with its colour intact.
TEST_F(CPlexaDocTest, CloneBeforeChangeKeepsOlderSnapshotsUntouched)
{
    const auto original = AddItem();
    ChangeFill(6, 0xFF00FF00u);
    const std::shared_ptr<CCItem> edited = doc.GetData()->items[0];
    EXPECT_NE(edited, original);
    EXPECT_EQ(original->fill.color, 0xFF0000FFu);

    ChangeFill(6, 0xFFFF0000u);   // continues: the clone is edited again
    EXPECT_EQ(doc.GetData()->items[0], edited);

    doc.OnEditUndo();
    const auto restored = std::static_pointer_cast<CTestItem>(doc.GetData()->items[0]);
    EXPECT_EQ(restored, original);
    EXPECT_EQ(restored->fill.color, 0xFF0000FFu);
}

// BringToFront on item 0 of three moves it to index 2 and reselects it there. Each of the three
// commands is one step; with nothing selected Delete and BringToFront add none. After undo the
// change kind reads 0, so the next edit starts its own step.
TEST_F(CPlexaDocTest, OneShotCommandsAreOneStepEachAndNeedASelection)
{
    AddItem();
    AddItem(40, 40);
    AddItem(70, 70);
    const int count = doc.GetUndoBuffer()->GetCount();
    doc.GetData()->selection = {0};
    doc.OnBringToFront();
    EXPECT_EQ(doc.GetData()->selection, (std::vector<int>{2}));
    doc.OnSendToBack();
    doc.OnEditDelete();
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), count + 3);
    EXPECT_EQ(doc.GetData()->items.size(), 2u);
    EXPECT_FALSE(doc.HasSelection());

    doc.OnEditDelete();   // nothing selected: disabled, no step
    doc.OnBringToFront();
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), count + 3);

    doc.OnEditUndo();
    EXPECT_EQ(doc.GetData()->items.size(), 3u);
    EXPECT_EQ(doc.GetChangeKind(), 0);
}

// Duplicate with nothing selected records no step. With item 1 selected, item 1 is replaced by a
// clone before its selection ends, a copy offset by kDuplicateOffset on both axes is appended at
// index 2 and selected, and one undo removes the copy and restores the original object.
TEST_F(CPlexaDocTest, DuplicateIsOneStepThatLeavesTheOriginalsOfOlderSnapshotsAlone)
{
    AddItem();
    AddItem(40, 40);
    const int count = doc.GetUndoBuffer()->GetCount();
    doc.GetData()->selection.clear();
    doc.OnEditDuplicate();   // nothing selected: no step
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), count);

    const std::shared_ptr<CCItem> original = doc.GetData()->items[1];
    doc.GetData()->selection = {1};
    doc.OnEditDuplicate();
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), count + 1);
    ASSERT_EQ(doc.GetData()->items.size(), 3u);
    EXPECT_EQ(doc.GetData()->selection, (std::vector<int>{2}));
    EXPECT_NE(doc.GetData()->items[1], original) << "cloned before its selection ended";
    EXPECT_EQ(static_cast<CTestItem&>(*doc.GetData()->items[2]).GetFrame(),
              static_cast<CTestItem&>(*original).GetFrame().translated(CPlexaDoc::kDuplicateOffset,
                                                                       CPlexaDoc::kDuplicateOffset));
    doc.OnEditUndo();
    EXPECT_EQ(doc.GetData()->items.size(), 2u);
    EXPECT_EQ(doc.GetData()->items[1], original);
}

// Each step keeps the view state from when its change began, so undo returns to scroll 120 and
// zoom 100. Redo restores the state taken when undo left the step, scroll 900, not the current 5.
// A view removed after the change is given no state on undo.
TEST_F(CPlexaDocTest, UndoBringsTheViewBackToWhereTheChangeBegan)
{
    view.scrollX = 120;
    AddItem();
    view.scrollX = 900;
    view.zoom = 400.0f;
    doc.OnEditUndo();
    EXPECT_EQ(view.scrollX, 120);
    EXPECT_EQ(view.zoom, 100.0f);
    view.scrollX = 5;
    doc.OnEditRedo();
    EXPECT_EQ(view.scrollX, 900) << "the view as it was when undo left the step";

    // A state of a view that has gone is not delivered.
    plexa::test::CTestView other;
    doc.AddView(&other);
    AddItem();
    doc.RemoveView(&other);
    EXPECT_NO_FATAL_FAILURE(doc.OnEditUndo());
    EXPECT_EQ(other.restores, 0);
}

// Each commit passes its hint to every view in commit order; the two flags of the first commit
// arrive combined as one value.
TEST_F(CPlexaDocTest, CommittedEditsRefreshViewsWithTheHint)
{
    view.hints.clear();
    doc.OpenEdit(6).Commit(CPlexaDoc::HintItems | CPlexaDoc::HintKeepPanel);
    doc.OpenEdit(6).Commit(CPlexaDoc::HintSelection);
    EXPECT_EQ(view.hints, (std::vector<int>{0x10002, 1}));
}

// A snapshot requested during an open edit waits and is written once when the commit ends the
// change; outside an edit the request writes at once. A successful save and DeleteContents each
// tell the hook to discard its snapshot.
TEST_F(CPlexaDocTest, RecoverySnapshotWaitsForTheEndOfAChange)
{
    const int writes = recovery.writes;
    CEditTransaction edit = doc.OpenEdit(0);
    doc.RequestRecoverySnapshot();
    EXPECT_TRUE(doc.IsSnapshotPending());
    EXPECT_EQ(recovery.writes, writes);
    edit.Commit();
    EXPECT_FALSE(doc.IsSnapshotPending());
    EXPECT_EQ(recovery.writes, writes + 1);
    doc.RequestRecoverySnapshot();
    EXPECT_EQ(recovery.writes, writes + 2);

    const int discards = recovery.discards;
    ASSERT_TRUE(doc.DoSave(PathIn("a.PlexaProject")));
    EXPECT_EQ(recovery.discards, discards + 1) << "a saved drawing needs no snapshot";
    doc.DeleteContents();
    EXPECT_EQ(recovery.discards, discards + 2);
}

// Of four items only the one at (10, 10) is written: fill off, zero width and a place at (5000,
// 5000) are dropped. Cleanup acts on what is stored, so the open drawing still has four items
// while the reopened file has one, with width 800, no modified mark and the file name as title.
TEST_F(CPlexaDocTest, SavingCleansOnlyTheWrittenFile)
{
    AddItem();
    auto invisible = AddItem(30, 30);
    invisible->fillOn = false;
    auto degenerate = AddItem(50, 50);
    degenerate->width = 0;
    AddItem(5000, 5000);
    ASSERT_EQ(doc.GetData()->items.size(), 4u);

    const QString path = PathIn("clean.PlexaProject");
    ASSERT_TRUE(doc.DoSave(path));
    EXPECT_EQ(doc.GetData()->items.size(), 4u) << "the open drawing keeps everything";
    EXPECT_EQ(doc.GetPathName(), path);

    CPlexaDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    EXPECT_EQ(reopened.GetData()->items.size(), 1u);
    EXPECT_EQ(reopened.GetData()->width, 800);
    EXPECT_FALSE(reopened.IsModified());
    EXPECT_EQ(reopened.GetTitle(), QStringLiteral("clean.PlexaProject"));
}

// The second item fails when stored, so Save As onto the existing file fails. The old bytes, the
// modified mark, saved position 1 and the old image export path all stay, no extra file remains in
// the folder, and the message comes back in the result rather than through shown. A save into a
// folder that does not exist fails the same way.
TEST_F(CPlexaDocTest, FailedSaveLeavesTheOldFileAndTheModifiedState)
{
    AddItem();
    const QString path = PathIn("keep.PlexaProject");
    ASSERT_TRUE(doc.DoSave(path));
    const QByteArray before = ReadAll(path);
    ASSERT_FALSE(before.isEmpty());

    auto failing = AddItem(40, 40);
    failing->failWhenStored = true;
    doc.SetImageExportPath(QStringLiteral("/pictures/old.png"));
    doc.SetSaveDialog([&](const CFileDialogDFRequest&) { return path; });
    shown.clear();

    const CActionResult saved = doc.OnFileSaveAs();
    EXPECT_FALSE(saved);
    EXPECT_TRUE(saved.Message().startsWith(u"「" + QDir::toNativeSeparators(path) + u"」に保存できません。\n"));
    EXPECT_EQ(saved.GetIcon(), CActionResult::Icon::Error);
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetUndoBuffer()->GetSavedPosition(), 1);
    EXPECT_EQ(doc.GetImageExportPath(), QStringLiteral("/pictures/old.png"));
    EXPECT_TRUE(shown.isEmpty()) << "the document answers; the window layer shows";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.PlexaProject")})
        << "no temporary file is left behind";

    EXPECT_FALSE(doc.DoSave(PathIn("missing/folder/x.PlexaProject")));
    EXPECT_TRUE(doc.IsModified());
}

// An untitled document asks the dialog for a name, proposing kUntitledName with the project
// extension under the document folder key. On success the HTML export path takes the new stem in
// its own folder and the empty image export path becomes the bare stem. A cancelled Save As
// returns false, offers the current path and keeps it.
TEST_F(CPlexaDocTest, SaveAsProposesUntitledAndRederivesExportPaths)
{
    doc.SetHtmlExportPath(QStringLiteral("/out/old.html"));
    CFileDialogDFRequest asked;
    const QString target = PathIn("plan.PlexaProject");
    doc.SetSaveDialog([&](const CFileDialogDFRequest& request) {
        asked = request;
        return target;
    });
    ASSERT_TRUE(doc.OnFileSave());   // untitled: asks for a name
    EXPECT_EQ(asked.folderKey, QStringLiteral("document"));
    EXPECT_EQ(asked.initialName, QStringLiteral("無題.PlexaProject"));
    EXPECT_EQ(asked.defaultExtension, QStringLiteral("PlexaProject"));
    EXPECT_TRUE(asked.overwritePrompt);
    EXPECT_EQ(doc.GetHtmlExportPath(), QStringLiteral("/out/plan.html"));
    EXPECT_EQ(doc.GetImageExportPath(), QStringLiteral("plan"));
    EXPECT_EQ(doc.GetPathName(), target);

    doc.SetSaveDialog([&](const CFileDialogDFRequest& request) {
        asked = request;
        return QString();   // cancelled
    });
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_EQ(asked.initialName, target);
    EXPECT_EQ(doc.GetPathName(), target);
}

// exportPath is rederived from projectPath; expected is written with / and compared after
// conversion to native separators.
struct RederiveCase
{
    const char* exportPath;
    const char* projectPath;
    const char* expected;
};

class CPlexaDocRederive : public testing::TestWithParam<RederiveCase> {};

// The project stem is everything before the last dot, so a.b.PlexaProject gives a.b; the export's
// folder and extension are kept, an empty export gives the bare stem, and an export without
// extension gets none. An empty project path, or one whose stem is empty, leaves the export path
// as it was; a project path without extension uses its whole file name.
TEST_P(CPlexaDocRederive, TakesTheProjectStemAndKeepsFolderAndExtension)
{
    const RederiveCase& c = GetParam();
    EXPECT_EQ(CPlexaDoc::RederiveExportPath(QString::fromUtf8(c.exportPath), QString::fromUtf8(c.projectPath)),
              QDir::toNativeSeparators(QString::fromUtf8(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CPlexaDocRederive,
    testing::Values(RederiveCase{"/out/old.html", "/work/plan.PlexaProject", "/out/plan.html"},
                    RederiveCase{"", "/work/plan.PlexaProject", "plan"},
                    RederiveCase{"/out/old", "/work/plan.PlexaProject", "/out/plan"},
                    RederiveCase{"old.png", "/work/a.b.PlexaProject", "a.b.png"},
                    RederiveCase{"/old.html", "/work/plan.PlexaProject", "/plan.html"},
                    RederiveCase{"/out/old.html", "", "/out/old.html"},
                    RederiveCase{"/out/old.html", "/work/.PlexaProject", "/out/old.html"},
                    RederiveCase{"/out/old.html", "/work/plan", "/out/plan.html"}));

struct OpenCase
{
    const char* fileName;
    bool opens;
};

// Combines the document fixture with a parameter, so each case starts from its own fresh document.
class CPlexaDocOpen : public CPlexaDocTest, public testing::WithParamInterface<OpenCase> {};

// The source is saved once, then copied under the case's name. An unsaved second item is added
// before opening, so success shows as exactly one item, and a wrong extension fails with
// kWrongExtensionMessage, leaving an empty 800-wide drawing with no path. Either way the document
// ends unmodified with one history entry, and views last receive HintReplaced.
TEST_P(CPlexaDocOpen, ChecksTheExtensionIgnoringCase)
{
    AddItem();
    const QString source = PathIn("source.PlexaProject");
    ASSERT_TRUE(doc.DoSave(source));
    const QString path = PathIn(QString::fromUtf8(GetParam().fileName));
    if (path != source) {
        // QFile::copy does not overwrite an existing file, so the copy is skipped when the name is
        // the source itself.
        ASSERT_TRUE(QFile::copy(source, path));
    }

    AddItem(50, 50);
    shown.clear();
    const CActionResult opened = doc.OnOpenDocument(path);
    EXPECT_EQ(opened.Succeeded(), GetParam().opens);
    EXPECT_TRUE(shown.isEmpty());
    if (GetParam().opens) {
        EXPECT_TRUE(opened.Message().isEmpty());
        EXPECT_EQ(doc.GetData()->items.size(), 1u);
        EXPECT_EQ(doc.GetPathName(), path);
    } else {
        EXPECT_EQ(opened.Message(), CPlexaDoc::kWrongExtensionMessage);
        EXPECT_TRUE(doc.GetData()->items.empty()) << "a failed open leaves a fresh drawing";
        EXPECT_TRUE(doc.GetPathName().isEmpty());
        EXPECT_EQ(doc.GetData()->width, 800);
    }
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), 1);
    EXPECT_EQ(view.hints.back(), CPlexaDoc::HintReplaced);
}

INSTANTIATE_TEST_SUITE_P(Cases, CPlexaDocOpen,
                         testing::Values(OpenCase{"source.PlexaProject", true},
                                         OpenCase{"upper.PLEXAPROJECT", true},
                                         OpenCase{"lower.plexaproject", true},
                                         OpenCase{"copy.PlexaProject.bak", false},
                                         OpenCase{"picture.gif", false}));

// Cutting five bytes from a saved file makes it unreadable; the open fails with its message in the
// result, leaves an empty drawing and clears both the HTML export path and the path name. A
// missing file fails too.
TEST_F(CPlexaDocTest, DamagedFileIsReportedAndLeavesAFreshDrawing)
{
    AddItem();
    const QString path = PathIn("broken.PlexaProject");
    ASSERT_TRUE(doc.DoSave(path));
    QByteArray bytes = ReadAll(path);
    bytes.chop(5);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    doc.SetHtmlExportPath(QStringLiteral("/x.html"));
    shown.clear();
    const CActionResult damaged = doc.OnOpenDocument(path);
    EXPECT_FALSE(damaged);
    EXPECT_TRUE(damaged.Message().contains(QStringLiteral("開けません")));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(doc.GetData()->items.empty());
    EXPECT_TRUE(doc.GetHtmlExportPath().isEmpty());
    EXPECT_TRUE(doc.GetPathName().isEmpty());

    EXPECT_FALSE(doc.OnOpenDocument(PathIn("absent.PlexaProject")));
    // Only regular files are read: a pipe is refused at once, not waited on.
    const QString pipe = PathIn("pipe.PlexaProject");
    // mkfifo creates a named pipe carrying the project extension; opening it must fail at once,
    // since reading a pipe with no writer could block.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const CActionResult piped = doc.OnOpenDocument(pipe);
    EXPECT_FALSE(piped);
    EXPECT_TRUE(piped.Message().contains(QStringLiteral("開けません")));
    EXPECT_TRUE(shown.isEmpty());
}

// The recovered drawing takes the project's data and export path, keeps the original file path and
// is marked both modified and restored. OnFileSave then writes to that path without a save dialog,
// clearing both marks.
TEST_F(CPlexaDocTest, RecoveredDrawingCountsAsModifiedUntilSaved)
{
    CProjectData project;
    project.data = std::make_shared<CCData>();
    project.data->items.push_back(CTestItem::Make(1, 1, 5, 5));
    project.htmlExportPath = QStringLiteral("/out/page.html");
    const QString original = PathIn("orig.PlexaProject");
    doc.RestoreFromRecovery(project, original);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.IsRestoredFromRecovery());
    EXPECT_EQ(doc.GetPathName(), original);
    EXPECT_EQ(doc.GetHtmlExportPath(), QStringLiteral("/out/page.html"));

    ASSERT_TRUE(doc.OnFileSave());   // saves to the original file without asking
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.IsRestoredFromRecovery());
    EXPECT_TRUE(QFile::exists(original));
}

// Panels receive the selected items in selection order, b then a for {1, 0}, followed by the
// current tool's prototype. DeleteContents resets the tool to index -1 with no prototype.
TEST_F(CPlexaDocTest, PanelsSeeTheSelectionThenThePrototype)
{
    const auto a = AddItem();
    const auto b = AddItem(40, 40);
    doc.GetData()->selection = {1, 0};
    auto prototype = CTestItem::Make(0, 0, 0, 0);
    doc.SetTool(1, prototype);
    EXPECT_EQ(doc.GetItemsForPropertyPanels(), (std::vector<std::shared_ptr<CCItem>>{b, a, prototype}));
    doc.DeleteContents();
    EXPECT_EQ(doc.GetToolIndex(), -1);
    EXPECT_EQ(doc.GetPrototype(), nullptr);
}

// Select all changes the selection only: it adds no undo step, and views receive HintSelection.
TEST_F(CPlexaDocTest, SelectAllSelectsEveryItemWithoutAnUndoStep)
{
    AddItem();
    AddItem(40, 40);
    const int count = doc.GetUndoBuffer()->GetCount();
    doc.OnEditSelectAll();
    EXPECT_EQ(doc.GetData()->selection, (std::vector<int>{0, 1}));
    EXPECT_EQ(doc.GetUndoBuffer()->GetCount(), count);
    EXPECT_EQ(view.hints.back(), CPlexaDoc::HintSelection);
}

// stored is the folder kept under DefaultFolders for the key, or nullptr to remove it; expected
// uses / and is compared after native conversion.
struct FolderCase
{
    const char* stored;       // nullptr: nothing stored
    const char* initialName;
    const char* expected;
};

class CDefaultFoldersInitialName : public testing::TestWithParam<FolderCase> {};

// A bare name is joined to the stored folder, with or without its trailing slash; an absolute name
// is kept; an empty name yields the folder with a separator; with no folder, or an empty one, the
// name comes back as given. The value is deleted afterwards so cases do not affect each other.
TEST_P(CDefaultFoldersInitialName, PlacesBareNamesInTheRememberedFolder)
{
    const FolderCase& c = GetParam();
    CProfile profile;
    const QString key = QStringLiteral("test");
    if (c.stored)
        profile.WriteString(QStringLiteral("DefaultFolders"), key, QString::fromUtf8(c.stored));
    else
        profile.DeleteValue(QStringLiteral("DefaultFolders"), key);
    EXPECT_EQ(CDefaultFolders::InitialName(profile, key, QString::fromUtf8(c.initialName)),
              QDir::toNativeSeparators(QString::fromUtf8(c.expected)));
    profile.DeleteValue(QStringLiteral("DefaultFolders"), key);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CDefaultFoldersInitialName,
    testing::Values(FolderCase{"/home/u/docs", "無題.PlexaProject", "/home/u/docs/無題.PlexaProject"},
                    FolderCase{"/home/u/docs/", "a.html", "/home/u/docs/a.html"},
                    FolderCase{"/home/u/docs", "/other/a.html", "/other/a.html"},
                    FolderCase{"/home/u/docs", "", "/home/u/docs/"},
                    FolderCase{nullptr, "a.html", "a.html"},
                    FolderCase{"", "a.html", "a.html"}));

// Remember stores the folder of the chosen file. A file in the root leaves / as the folder, so the
// name a becomes /a. The length limit counts the whole joined path: /12345/ plus 253 characters is
// 260 and is returned, while 254 gives 261 and an empty result.
TEST(CDefaultFolders, RemembersTheFolderOfTheChosenPathAndLimitsTheLength)
{
    CProfile profile;
    const QString key = QStringLiteral("document");
    CDefaultFolders::Remember(profile, key, QStringLiteral("/home/u/work/plan.PlexaProject"));
    EXPECT_EQ(CDefaultFolders::Folder(profile, key), QDir::toNativeSeparators(QStringLiteral("/home/u/work")));
    EXPECT_EQ(CDefaultFolders::InitialName(profile, key, CPlexaDoc::kUntitledName),
              QDir::toNativeSeparators(QStringLiteral("/home/u/work/無題.PlexaProject")));

    CDefaultFolders::Remember(profile, key, QStringLiteral("/top.html"));
    EXPECT_EQ(CDefaultFolders::Folder(profile, key), QDir::toNativeSeparators(QStringLiteral("/")));
    EXPECT_EQ(CDefaultFolders::InitialName(profile, key, QStringLiteral("a")),
              QDir::toNativeSeparators(QStringLiteral("/a")));

    // "/12345/" is 7 characters: 253 more make 260, which still fit.
    CDefaultFolders::Remember(profile, key, QStringLiteral("/12345/x"));
    EXPECT_EQ(CDefaultFolders::InitialName(profile, key, QString(253, QLatin1Char('n'))).size(), 260);
    EXPECT_TRUE(CDefaultFolders::InitialName(profile, key, QString(254, QLatin1Char('n'))).isEmpty());
    profile.DeleteSection(QStringLiteral("DefaultFolders"));
}

// UpdateCommandUI returns true for ids the document handles and sets enabled: undo and redo follow
// the history, clear and the stacking commands need a selection, and select all is on even for an
// empty drawing. For an id it does not handle, both UpdateCommandUI and OnCommand return false.
TEST_F(CPlexaDocTest, CommandsAreEnabledByHistoryAndSelection)
{
    struct Expect
    {
        int id;
        bool enabled;
    };
    const auto check = [this](std::initializer_list<Expect> expected) {
        for (const Expect& e : expected) {
            CCmdUI ui;
            ASSERT_TRUE(doc.UpdateCommandUI(e.id, ui)) << e.id;
            EXPECT_EQ(ui.enabled, e.enabled) << e.id;
        }
    };
    check({{CPlexaDoc::ID_EDIT_UNDO, false}, {CPlexaDoc::ID_EDIT_REDO, false},
           {CPlexaDoc::ID_EDIT_CLEAR, false}, {CPlexaDoc::ID_BRING_TO_FRONT, false},
           {CPlexaDoc::ID_SEND_TO_BACK, false}, {CPlexaDoc::ID_EDIT_SELECT_ALL, true}});
    AddItem();
    check({{CPlexaDoc::ID_EDIT_UNDO, true}, {CPlexaDoc::ID_EDIT_CLEAR, true},
           {CPlexaDoc::ID_BRING_TO_FRONT, true}, {CPlexaDoc::ID_SEND_TO_BACK, true}});
    EXPECT_TRUE(doc.OnCommand(CPlexaDoc::ID_EDIT_UNDO));
    check({{CPlexaDoc::ID_EDIT_UNDO, false}, {CPlexaDoc::ID_EDIT_REDO, true}});

    CCmdUI ui;
    EXPECT_FALSE(doc.UpdateCommandUI(57634, ui)) << "copy belongs to the clipboard code";
    EXPECT_FALSE(doc.OnCommand(57634));
}
