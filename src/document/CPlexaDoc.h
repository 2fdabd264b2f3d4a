#pragma once

#include "document/CEditTransaction.h"
#include "items/CCItem.h"
#include "model/CCGlueLinks.h"
#include "platform/CActionResult.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CIPUP;
class CPropertyEdit;
class CCData;
class CDocRecoveryHook;
class CPlexaDocView;
class CProjectData;
class CUndoBuffer;
struct CFileDialogDFRequest;

// The document: the drawing with its undo history, the project file it was
// opened from or saved to, and the file names last used by the two exports.
// Every edit of the drawing follows the change protocol below, so that each
// undo step is one snapshot and the views, the title and the recovery
// snapshot follow every change.
class CPlexaDoc : public QObject
{
    Q_OBJECT

public:
    // Command ids handled by the document.
    enum : int {
        ID_FILE_SAVE = 57603,
        ID_FILE_SAVE_AS = 57604,
        ID_EDIT_CLEAR = 57632,
        ID_EDIT_SELECT_ALL = 57642,
        ID_EDIT_UNDO = 57643,
        ID_EDIT_REDO = 57644,
        ID_BRING_TO_FRONT = 32794,
        ID_SEND_TO_BACK = 32795,
        ID_EDIT_DUPLICATE = 32952,
    };

    // View hints.
    enum : int {
        HintReplaced = 0,
        HintSelection = 1,
        HintItems = 2,
        HintKeepPanel = 0x10000,
    };

    static const QString kUntitledName;          // "無題.PlexaProject"
    static const QString kWrongExtensionMessage;
    static const QString kSaveFilter;

    explicit CPlexaDoc(QObject* parent = nullptr);
    ~CPlexaDoc() override;

    // ---- views -------------------------------------------------------------
    void AddView(CPlexaDocView* view);
    void RemoveView(CPlexaDocView* view);
    const std::vector<CPlexaDocView*>& GetViews() const { return m_views; }
    void UpdateAllViews(int hint);

    // ---- the drawing --------------------------------------------------------
    const std::shared_ptr<CUndoBuffer>& GetUndoBuffer() const { return m_undo; }
    // The drawing at the undo buffer's current position.
    const std::shared_ptr<CCData>& GetData() const;

    // ---- file and paths ----------------------------------------------------
    const QString& GetPathName() const { return m_pathName; }
    void SetPathName(const QString& path);
    // The file name, or for an untitled drawing the name of the picture it
    // was opened from, else "無題".
    QString GetTitle() const;
    // The PNG picture an untitled drawing was opened from (empty otherwise):
    // the drawing has no project file yet, so saving asks for one, proposing
    // the picture's name with the project extension beside it.
    const QString& GetSourcePicturePath() const { return m_sourcePicturePath; }
    const QString& GetImageExportPath() const { return m_imageExportPath; }
    const QString& GetHtmlExportPath() const { return m_htmlExportPath; }
    void SetImageExportPath(const QString& path) { m_imageExportPath = path; }
    void SetHtmlExportPath(const QString& path) { m_htmlExportPath = path; }
    bool IsModified() const { return m_modified; }
    bool IsRestoredFromRecovery() const { return m_restoredFromRecovery; }

    // ---- lifecycle -----------------------------------------------------------
    // A fresh empty drawing (1000 × 1000, white) and a reset of everything
    // else; the recovery store forgets the old drawing.
    void DeleteContents();
    // Resets and gives the drawing the stored default canvas (800 × 600,
    // white, when none is stored).
    bool OnNewDocument();
    // Opens a project file, or a PNG picture: the drawing an image export
    // embedded in it, else (none, or a damaged one) a drawing of the
    // picture's size holding the picture. A picture opens untitled (see
    // GetSourcePicturePath), so a save never overwrites it with a project
    // file. On a wrong extension, a file that is not a regular file or an
    // unreadable file the document becomes a new untitled drawing and the
    // answer carries the message for the user.
    CActionResult OnOpenDocument(const QString& path);
    // Loading: the project record replaces the drawing (as a one-snapshot
    // history) and the export paths. Storing: the project record of a
    // cleaned-up copy of the current drawing.
    void Serialize(CArchive& ar);
    // Saves to path, or (path empty) to a path the save dialog asks for,
    // re-deriving both export paths from it. With replace the document takes
    // the new path. Answers a cancellation or the failure's message; a
    // failure leaves the document (and any older file) as it was.
    CActionResult DoSave(const QString& path, bool replace = true);
    // Writes the project file through a temporary file that replaces the old
    // one only when everything was written and synced to the disk.
    CActionResult OnSaveDocument(const QString& path);
    // The project record a save would write now, with `imageExportPath` as
    // the image-export path (the path an image export records once it has
    // written that file): what a PNG export embeds. Empty when the record
    // cannot be written.
    QByteArray ProjectRecordForImage(const QString& imageExportPath) const;
    // Rebuilds the document from a recovered project record: counts as
    // modified, keeps the original path (if any) for saving.
    void RestoreFromRecovery(const CProjectData& project, const QString& path);

    // Runs a document command; false when the id is not the document's. The
    // answers of Save and Save As go to the command result handler.
    bool OnCommand(int id);
    // Enable state of a document command; false when the id is not the
    // document's (the next handler in the route decides).
    bool UpdateCommandUI(int id, CCmdUI& ui) const;

    // File and edit commands.
    CActionResult OnFileSave();
    CActionResult OnFileSaveAs();
    void OnEditUndo();
    void OnEditRedo();
    bool CanUndo() const;
    bool CanRedo() const;
    void OnEditSelectAll();
    // Delete, bring to front, send to back: one undo step each; enabled only
    // while something is selected.
    void OnEditDelete();
    void OnBringToFront();
    // Copies of the selection, kDuplicateOffset right and down, selected;
    // one undo step; the clipboard is not touched.
    void OnEditDuplicate();
    static constexpr double kDuplicateOffset = 20.0;   // canvas units
    void OnSendToBack();
    bool HasSelection() const;

    // ---- edits -----------------------------------------------------------------
    // What an edit may change in place: the drawing's own fields and its item
    // list, or also the selected items, which are then cloned first so that
    // earlier snapshots keep theirs.
    enum class EditScope { Drawing, Selection };
    // Opens an edit of change kind `kind`. A non-zero kind equal to the
    // current one continues the current undo step; anything else pushes a
    // new snapshot (after recording the views' states). The edit is closed
    // by committing the answer; dropping it takes it back.
    [[nodiscard]] CEditTransaction OpenEdit(int kind, EditScope scope = EditScope::Drawing);
    // The same for carrying out an item's answer (keys, typing, item
    // commands, drops), where kind 1 always continues the current step.
    [[nodiscard]] CEditTransaction OpenItemEdit(int kind, EditScope scope = EditScope::Drawing);
    // A one-shot command: exactly one undo step around `edit`.
    void RunOneShotChange(const std::function<void(CCData&)>& edit, int hint = HintItems);
    // Applies a property panel's update record: to the item waiting to be
    // placed (no undo step), to the drawing's own settings when nothing is
    // selected, or to every selected item. Records of one control share a
    // change kind, so a run of edits through that control is one undo step;
    // a series of records with `continuing` set stays one open edit until
    // the record that ends it.
    void ApplyPropertyUpdate(const CIPUP& record);
    bool IsPropertySeriesOpen() const;

    int GetChangeKind() const { return m_changeKind; }
    // Sets the change kind without changing anything (a property update
    // that only marks the start of a series).
    void SetChangeKind(int kind) { m_changeKind = kind; }
    bool IsContinuing() const { return m_continuing; }
    // An edit is open (held by a transaction).
    bool IsInChange() const { return m_inChange; }
    bool IsSnapshotPending() const { return m_snapshotPending; }
    // Counts ended changes; a change that continues an undo step edits the
    // same drawing, so this tells the recovery store that it changed.
    quint64 GetChangeCount() const { return m_changeCount; }
    // The recovery timer fell due: write now, or after the running change.
    void RequestRecoverySnapshot();

    // Current drawing's view states: cleared, then one from every view.
    void RecordViewStates();
    // Sends each saved state of the current drawing to its view.
    void RestoreViewStates();

    // ---- creation tool ------------------------------------------------------
    int GetToolIndex() const { return m_toolIndex; }
    const std::shared_ptr<CCItem>& GetPrototype() const { return m_prototype; }
    void SetTool(int toolIndex, std::shared_ptr<CCItem> prototype);
    // The selected items in selection order, then the armed tool's prototype.
    std::vector<std::shared_ptr<CCItem>> GetItemsForPropertyPanels() const;

    // ---- connections to the rest of the program ----------------------------
    void SetRecoveryHook(CDocRecoveryHook* hook) { m_recovery = hook; }
    // Shows the save dialog for a request and answers the chosen path, or an
    // empty string when cancelled. Without one, saving needs a path.
    using SaveDialog = std::function<QString(const CFileDialogDFRequest&)>;
    void SetSaveDialog(SaveDialog dialog) { m_saveDialog = std::move(dialog); }
    const SaveDialog& GetSaveDialog() const { return m_saveDialog; }
    // Receives the answer of every command run through OnCommand that can
    // fail with a message (the window layer shows it). Without one the
    // answers are dropped.
    using ResultHandler = std::function<void(const CActionResult&)>;
    void SetCommandResultHandler(ResultHandler handler) { m_commandResult = std::move(handler); }
    void SetPicturesInUseHandler(std::function<void(const QList<qint64>&)> handler);

    // ---- helpers ----------------------------------------------------------
    // True when path ends in ".PlexaProject", ignoring case.
    static bool HasProjectExtension(const QString& path);
    // True when path ends in ".png", ignoring case.
    static bool HasPngExtension(const QString& path);
    // The export path after a Save As to projectPath: the project's stem with
    // the export's extension, in the export's folder.
    static QString RederiveExportPath(const QString& exportPath, const QString& projectPath);

Q_SIGNALS:
    // The window caption needs to be rebuilt (path, modified or recovered mark).
    void titleChanged();
    void modifiedChanged(bool modified);
    // Every refresh of the views, for listeners that are not views.
    void documentUpdated(int hint);
    // The armed tool changed (armed, used up by a placement, disarmed).
    void toolChanged(int toolIndex);

private:
    void InstallBuffer(std::shared_ptr<CUndoBuffer> buffer);
    // Runs `step` (an undo or a redo) and shows the drawing it leads to.
    void StepThroughHistory(const std::function<void()>& step);
    void SetModifiedFlag(bool modified);
    void UpdateModifiedState();
    friend class CEditTransaction;
    CEditTransaction StartEdit(int kind, bool continues, EditScope scope);
    // Called by the transaction that holds the open edit.
    bool HoldsEdit(quint64 serial) const;
    void CloseEdit(int hint);
    void TakeBackEdit();
    // Puts every glued line end of the open edit's drawing back on its item
    // and reroutes the connectors whose ends moved; the views repaint the
    // lines that changed.
    void FollowGlue();
    void WritePendingSnapshot();
    void ReportCommandResult(const CActionResult& result);
    CActionResult ReadFile(const QString& path);
    CActionResult ReadPicture(const QString& path);
    CProjectData ProjectForSaving() const;
    // The name the save dialog proposes: the project's path, else a project
    // beside the picture the drawing came from, else "無題.PlexaProject".
    QString ProposedProjectName() const;

    std::shared_ptr<CUndoBuffer> m_undo;
    std::vector<CPlexaDocView*> m_views;
    QString m_pathName;
    QString m_sourcePicturePath;
    QString m_imageExportPath;
    QString m_htmlExportPath;
    bool m_modified = false;
    bool m_restoredFromRecovery = false;

    int m_changeKind = 0;
    bool m_continuing = false;
    bool m_inChange = false;
    bool m_snapshotPending = false;
    // The drawing as it was before an edit that continues an undo step (the
    // selected items cloned when the edit may change them), so that such an
    // edit can be taken back too; null otherwise.
    std::shared_ptr<CCData> m_savepoint;
    // The items the open edit may change in place (see FollowGlue).
    CCEditOwnership m_editOwned;
    // Numbers the edits, so that a transaction whose edit was ended by a
    // reset of the document never closes a later one.
    quint64 m_editSerial = 0;
    int m_kindBeforeEdit = 0;      // the change kind when the open edit began
    std::unique_ptr<CPropertyEdit> m_propertyEdit;
    quint64 m_changeCount = 0;

    int m_toolIndex = -1;
    std::shared_ptr<CCItem> m_prototype;

    CDocRecoveryHook* m_recovery = nullptr;
    SaveDialog m_saveDialog;
    ResultHandler m_commandResult;
    std::function<void(const QList<qint64>&)> m_picturesInUse;
};
