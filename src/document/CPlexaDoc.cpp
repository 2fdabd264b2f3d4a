/*
 * Holds the drawing through an undo buffer and drives opening, saving, undo, redo and every edit
 * of it. Edits go through StartEdit, which either pushes a new undo snapshot or, for a continuing
 * edit of the same kind, keeps a savepoint copy. CloseEdit and TakeBackEdit end the edit, refresh
 * the views and write any recovery snapshot that fell due in the meantime. m_inChange and
 * m_editSerial together tell a CEditTransaction whether its edit is still the open one. Opening,
 * restoring and starting anew all pass through DeleteContents, which installs a fresh buffer and
 * resets the edit state.
 */
#include "CPlexaDoc.h"

#include "items/CCItemLabel.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "document/CDefaultCanvas.h"
#include "document/CDefaultFolders.h"
#include "document/CDocRecoveryHook.h"
#include "document/CPlexaDocView.h"
#include "document/CPropertyEdit.h"
#include "document/CUndoBuffer.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "model/CCImageItemTools.h"
#include "model/CCSavedViewState.h"
#include "model/CProjectData.h"
#include "platform/CInputFile.h"
#include "platform/CProfile.h"
#include "platform/CSafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

const QString CPlexaDoc::kUntitledName = QStringLiteral("無題.PlexaProject");
const QString CPlexaDoc::kWrongExtensionMessage =
    QStringLiteral("拡張子.PlexaProject以外のファイルはプロジェクトとして開けません。");
const QString CPlexaDoc::kSaveFilter = QStringLiteral(
    "プレクサプロジェクトファイル(*.PlexaProject)|*.PlexaProject|すべてのファイル(*.*)|*||");

namespace {

constexpr int kNewCanvasWidth = 800;
constexpr int kNewCanvasHeight = 600;

// A path cut into folder, stem and extension (with its dot). The folder is
// what stands before the last separator; a file in the root folder keeps "/".
struct CPathParts
{
    QString folder;
    QString stem;
    QString extension;
};

// Example: "C:/a/b.png" is cut at the last slash, giving folder "C:/a", stem "b" and extension
// ".png". For "/x.png" the cut is at 0, so the folder keeps "/" rather than being empty.
CPathParts SplitPath(const QString& path)
{
    CPathParts parts;
    const QString generic = QDir::fromNativeSeparators(path);
    qsizetype cut = generic.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    cut = std::max(cut, generic.lastIndexOf(QLatin1Char(':')));
#endif
    const QString name = generic.mid(cut + 1);
    if (cut >= 0)
        parts.folder = generic.left(cut == 0 ? 1 : cut);
    // Only the last dot starts the extension, so "a.b.png" gives stem "a.b". A name without a dot
    // has an empty extension, and a name such as ".png" has an empty stem.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    parts.stem = dot < 0 ? name : name.left(dot);
    parts.extension = dot < 0 ? QString() : name.mid(dot);
    return parts;
}

} // namespace

// The first drawing is empty, in a fresh buffer. The handler is handed to this buffer now and to
// every later one by InstallBuffer.
CPlexaDoc::CPlexaDoc(QObject* parent)
    : QObject(parent), m_undo(std::make_shared<CUndoBuffer>(std::make_shared<CCData>())),
      m_propertyEdit(std::make_unique<CPropertyEdit>(*this))
{
    // Pictures that leave the drawing shown release their decoded bitmaps.
    SetPicturesInUseHandler(&CNBMSMan::ReportInUse);
}

CPlexaDoc::~CPlexaDoc() = default;

// ---- views ---------------------------------------------------------------------

void CPlexaDoc::AddView(CPlexaDocView* view)
{
    // Null and already registered views are ignored, so each view is refreshed once per update.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void CPlexaDoc::RemoveView(CPlexaDocView* view)
{
    // Removing a view that is not registered does nothing.
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CPlexaDoc::UpdateAllViews(int hint)
{
    // A view may add or remove views while it refreshes.
    const std::vector<CPlexaDocView*> views = m_views;
    for (CPlexaDocView* view : views)
        view->OnDocumentUpdate(hint);
    Q_EMIT documentUpdated(hint);
}

const std::shared_ptr<CCData>& CPlexaDoc::GetData() const
{
    // The drawing is the undo buffer's current snapshot. Which object that is changes after Push,
    // Undo, Redo and InstallBuffer, so callers fetch it again after any of them.
    return m_undo->GetCurrent();
}

// ---- file and paths -------------------------------------------------------------

void CPlexaDoc::SetPathName(const QString& path)
{
    m_pathName = path;
    // A project path supersedes the picture the drawing was opened from. Clearing the path keeps
    // the picture, which then still names the title.
    if (!path.isEmpty())
        m_sourcePicturePath.clear();
    Q_EMIT titleChanged();
}

QString CPlexaDoc::GetTitle() const
{
    // The title is the project file's name, else the source picture's name, else the fixed
    // untitled text.
    if (!m_pathName.isEmpty())
        return QFileInfo(m_pathName).fileName();
    if (!m_sourcePicturePath.isEmpty())
        return QFileInfo(m_sourcePicturePath).fileName();
    return QStringLiteral("無題");
}

void CPlexaDoc::SetModifiedFlag(bool modified)
{
    // Only a real change emits modifiedChanged, so listeners hear each flip once.
    if (m_modified == modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

void CPlexaDoc::UpdateModifiedState()
{
    // The mark is whatever the undo buffer reports for its current position. It is recomputed
    // after each history step, edit and take-back.
    SetModifiedFlag(m_undo->IsModified());
}

void CPlexaDoc::InstallBuffer(std::shared_ptr<CUndoBuffer> buffer)
{
    m_undo = std::move(buffer);
    // The new buffer gets the same pictures-in-use handler before its caches are refreshed for the
    // drawing it holds.
    m_undo->SetPicturesInUseHandler(m_picturesInUse);
    m_undo->RefreshCaches();
}

void CPlexaDoc::SetPicturesInUseHandler(std::function<void(const QList<qint64>&)> handler)
{
    m_picturesInUse = std::move(handler);
    m_undo->SetPicturesInUseHandler(m_picturesInUse);
}

// ---- lifecycle -------------------------------------------------------------------

void CPlexaDoc::DeleteContents()
{
    // The dropped drawing's recovery snapshot is discarded before its buffer is replaced.
    if (m_recovery)
        m_recovery->DiscardSnapshot();
    InstallBuffer(std::make_shared<CUndoBuffer>(std::make_shared<CCData>()));
    m_imageExportPath.clear();
    m_htmlExportPath.clear();
    // The edit state goes with the drawing. A transaction still held afterwards finds HoldsEdit
    // false and does nothing on commit or destruction.
    m_changeKind = CCChangeKind::NewStep;
    m_continuing = false;
    m_inChange = false;
    m_savepoint.reset();
    m_propertyEdit->Reset();
    m_snapshotPending = false;
    m_toolIndex = -1;
    m_prototype.reset();
    // The recovered mark belongs to the drawing being dropped.
    m_restoredFromRecovery = false;
    SetModifiedFlag(false);
}

bool CPlexaDoc::OnNewDocument()
{
    // The canvas takes the stored default when it can be read, otherwise 800 by 600. Both paths
    // leave the drawing unmodified and untitled.
    DeleteContents();
    m_pathName.clear();
    m_sourcePicturePath.clear();
    CCData& data = *GetData();
    if (const std::optional<CDefaultCanvas> stored = CDefaultCanvas::Load(CProfile())) {
        data.width = stored->width;
        data.height = stored->height;
        data.background = stored->background;
    } else {
        data.width = kNewCanvasWidth;
        data.height = kNewCanvasHeight;
        data.background = CCColorSpec::SolidColor(0xFFFFFFFFu);
    }
    Q_EMIT titleChanged();
    return true;
}

// Case is ignored, so an upper-case extension still counts.
bool CPlexaDoc::HasProjectExtension(const QString& path)
{
    return path.endsWith(QLatin1String(CProjectData::kExtension), Qt::CaseInsensitive);
}

bool CPlexaDoc::HasPngExtension(const QString& path)
{
    return path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
}

CActionResult CPlexaDoc::ReadFile(const QString& path)
{
    // Every open failure gives the same error form: the path in native separators, then the
    // detail.
    const auto cannotOpen = [&path](const QString& detail) {
        return CActionResult::Failure(
            QStringLiteral("「%1」を開けません。\n%2").arg(QDir::toNativeSeparators(path), detail),
            CActionResult::Icon::Error);
    };
    QFile file(path);
    QString error;
    // The drawing is dropped only once the file has opened.
    if (!CInputFile::OpenForReading(file, &error))
        return cannotOpen(error);
    DeleteContents();
    // If reading throws, the empty drawing from DeleteContents stays, since Serialize installs the
    // read drawing only after the whole record was read.
    try {
        CArchive ar(&file, CArchive::Load);
        Serialize(ar);
    } catch (const CArchiveException& e) {
        return cannotOpen(e.GetDetail());
    }
    return CActionResult();
}

CActionResult CPlexaDoc::ReadPicture(const QString& path)
{
    QFile file(path);
    QString error;
    if (!CInputFile::OpenForReading(file, &error)) {
        return CActionResult::Failure(
            QStringLiteral("「%1」を開けません。\n%2").arg(QDir::toNativeSeparators(path), error),
            CActionResult::Icon::Error);
    }
    CProjectData project;
    // A picture that carries a drawing replaces the current one together with its export paths.
    // OnOpenDocument then records the picture as the source.
    if (project.LoadFromPng(file)) {
        DeleteContents();
        InstallBuffer(std::make_shared<CUndoBuffer>(project.data));
        m_imageExportPath = project.imageExportPath;
        m_htmlExportPath = project.htmlExportPath;
        return CActionResult();
    }
    // No drawing in the picture (or a damaged one): the picture itself, on a
    // clear canvas of its size, so that it exports back to the same pixels.
    QString message;
    std::shared_ptr<CCItem> picture = CCImageItemTools::CreateItemForToolFromFile(CCTool::Picture, path, &message);
    // The canvas takes the item's bounds rounded to whole pixels, so 640.4 by 480.6 becomes 640 by
    // 481. No item, or an empty size, counts as failure.
    const QSize size = picture ? picture->GetBounds().size().toSize() : QSize();
    if (!picture || size.isEmpty()) {
        return CActionResult::Failure(
            QStringLiteral("「%1」を開けません。\n%2").arg(QDir::toNativeSeparators(path), message),
            CActionResult::Icon::Error);
    }
    DeleteContents();
    CCData& data = *GetData();
    data.width = size.width();
    data.height = size.height();
    data.background = CCColorSpec::SolidColor(0x00FFFFFFu);
    // The new drawing starts with nothing selected.
    picture->m_selected = false;
    data.items.push_back(std::move(picture));
    // The item was added directly rather than through an edit, so the caches are refreshed by
    // hand.
    m_undo->RefreshCaches();
    // Exporting the image writes back to the picture that was opened.
    m_imageExportPath = path;
    return CActionResult();
}

CActionResult CPlexaDoc::OnOpenDocument(const QString& path)
{
    // The project extension wins over PNG. "x.png" opens as a picture; any other extension is
    // refused with a warning and no file is touched.
    const bool picture = !HasProjectExtension(path) && HasPngExtension(path);
    CActionResult opened = HasProjectExtension(path) ? ReadFile(path)
        : picture ? ReadPicture(path)
                  : CActionResult::Failure(kWrongExtensionMessage, CActionResult::Icon::Warning);
    if (!opened) {
        // A failed open always leaves a fresh untitled drawing.
        OnNewDocument();
        UpdateAllViews(HintReplaced);
        return opened;
    }
    // The opened drawing starts unmodified. A picture keeps no project path, so the next Save asks
    // for one and proposes a name beside the picture.
    SetModifiedFlag(false);
    if (picture) {
        m_pathName.clear();
        m_sourcePicturePath = path;
        Q_EMIT titleChanged();
    } else {
        SetPathName(path);
    }
    UpdateAllViews(HintReplaced);
    return opened;
}

void CPlexaDoc::Serialize(CArchive& ar)
{
    // Storing leaves the document unchanged. Loading installs the read drawing in a new buffer,
    // dropping the undo history.
    if (ar.IsStoring()) {
        CProjectData project = ProjectForSaving();
        project.Serialize(ar);
        return;
    }
    CProjectData project;
    project.Serialize(ar);
    InstallBuffer(std::make_shared<CUndoBuffer>(project.data));
    m_imageExportPath = project.imageExportPath;
    m_htmlExportPath = project.htmlExportPath;
}

CProjectData CPlexaDoc::ProjectForSaving() const
{
    // The file gets a cleaned copy; the drawing in memory stays as it is.
    CProjectData project;
    project.data = GetData()->ShallowCopy();
    project.data->SaveCleanup();
    project.imageExportPath = m_imageExportPath;
    project.htmlExportPath = m_htmlExportPath;
    return project;
}

QByteArray CPlexaDoc::ProjectRecordForImage(const QString& imageExportPath) const
{
    CProjectData project = ProjectForSaving();
    // The record differs from what saving writes only in its image export path. Any archive
    // failure gives an empty byte array instead of throwing.
    project.imageExportPath = imageExportPath;
    try {
        return CArchiveBlob::Store([&](CArchive& ar) { project.Serialize(ar); });
    } catch (const CArchiveException&) {
        return QByteArray();
    }
}

CActionResult CPlexaDoc::OnSaveDocument(const QString& path)
{
    // The old file is replaced only once the new one is complete and on disk.
    CSafeFile file(path);
    QString failure;
    if (!file.Open()) {
        failure = file.ErrorString();
    } else {
        try {
            CArchive ar(&file.Device(), CArchive::Store);
            Serialize(ar);
            ar.Flush();
        } catch (const CArchiveException& e) {
            failure = e.GetDetail();
        }
        // The file is committed only after a complete serialize and flush. Any failure, at open,
        // write or commit, cancels it.
        if (failure.isEmpty() && !file.Commit())
            failure = file.ErrorString();
    }
    if (!failure.isEmpty()) {
        file.Cancel();
        return CActionResult::Failure(
            QStringLiteral("「%1」に保存できません。\n%2").arg(QDir::toNativeSeparators(path), failure),
            CActionResult::Icon::Error);
    }

    // After a successful save, the recovered mark is cleared, the buffer's saved point moves to
    // the current step, and the recovery snapshot is discarded.
    m_restoredFromRecovery = false;
    m_undo->MarkSaved();
    SetModifiedFlag(false);
    if (m_recovery)
        m_recovery->DiscardSnapshot();
    Q_EMIT titleChanged();
    return CActionResult();
}

// Keeps the export's folder and extension and takes the project's stem. Example: "C:/out/old.png"
// with project "D:/p/new.PlexaProject" gives "C:\out\new.png" on Windows. An export with no
// folder, such as "old.png", gives "new.png". An empty project path or an empty project stem
// leaves the export path unchanged.
QString CPlexaDoc::RederiveExportPath(const QString& exportPath, const QString& projectPath)
{
    if (projectPath.isEmpty())
        return exportPath;
    const CPathParts project = SplitPath(projectPath);
    if (project.stem.isEmpty())
        return exportPath;
    const CPathParts exported = SplitPath(exportPath);
    const QString name = project.stem + exported.extension;
    if (exported.folder.isEmpty())
        return name;
    QString result = exported.folder;
    // A root folder already ends with "/", so "/old.png" becomes "/new.png" without a doubled
    // slash.
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return QDir::toNativeSeparators(result + name);
}

QString CPlexaDoc::ProposedProjectName() const
{
    // Example: a drawing opened from "/pics/cat.png" proposes "/pics/cat" with the project
    // extension. completeBaseName drops only the last suffix, so "a.b.png" keeps "a.b".
    if (!m_pathName.isEmpty())
        return m_pathName;
    if (m_sourcePicturePath.isEmpty())
        return kUntitledName;
    // Beside the picture, under its name: the picture itself is never the target.
    const QFileInfo picture(m_sourcePicturePath);
    return QDir::toNativeSeparators(
        picture.dir().filePath(picture.completeBaseName() + QLatin1String(CProjectData::kExtension)));
}

CActionResult CPlexaDoc::DoSave(const QString& path, bool replace)
{
    QString target = path;
    // Kept so that a failed save can put the export paths back.
    const QString oldImagePath = m_imageExportPath;
    const QString oldHtmlPath = m_htmlExportPath;
    if (target.isEmpty()) {
        // Without a save dialog installed, a save that needs a name counts as cancelled.
        if (!m_saveDialog)
            return CActionResult::Cancelled();
        CFileDialogDFRequest request;
        request.folderKey = QStringLiteral("document");
        request.save = true;
        request.defaultExtension = QStringLiteral("PlexaProject");
        request.initialName = ProposedProjectName();
        request.filter = kSaveFilter;
        request.overwritePrompt = true;
        target = m_saveDialog(request);
        if (target.isEmpty())
            return CActionResult::Cancelled();
        // The export paths follow the new project name only when the dialog chose it. Saving to
        // the known path keeps them.
        m_imageExportPath = RederiveExportPath(m_imageExportPath, target);
        m_htmlExportPath = RederiveExportPath(m_htmlExportPath, target);
    }

    CActionResult saved = OnSaveDocument(target);
    if (!saved) {
        // After a failed save, the export paths no longer point at a name that was never saved.
        m_imageExportPath = oldImagePath;
        m_htmlExportPath = oldHtmlPath;
        return saved;
    }
    // With replace, the document adopts the target as its path and title; otherwise only the file
    // is written.
    if (replace)
        SetPathName(target);
    return saved;
}

void CPlexaDoc::RestoreFromRecovery(const CProjectData& project, const QString& path)
{
    DeleteContents();
    // A record without a drawing restores an empty one.
    InstallBuffer(std::make_shared<CUndoBuffer>(project.data ? project.data : std::make_shared<CCData>()));
    m_imageExportPath = project.imageExportPath;
    m_htmlExportPath = project.htmlExportPath;
    m_restoredFromRecovery = true;
    m_pathName = path;
    m_sourcePicturePath.clear();
    // The buffer is told no snapshot is saved, and the document stays modified until it is saved
    // again. The recovered path is set directly, so the source picture is cleared by hand.
    m_undo->MarkNoneSaved();
    SetModifiedFlag(true);
    Q_EMIT titleChanged();
    UpdateAllViews(HintReplaced);
}

// ---- commands ---------------------------------------------------------------------

bool CPlexaDoc::OnCommand(int id)
{
    // Known ids are handled and answer true. Any other id answers false, so the caller can route
    // it elsewhere. Save results go to the command-result handler.
    switch (id) {
    case ID_FILE_SAVE: ReportCommandResult(OnFileSave()); return true;
    case ID_FILE_SAVE_AS: ReportCommandResult(OnFileSaveAs()); return true;
    case ID_EDIT_UNDO: OnEditUndo(); return true;
    case ID_EDIT_REDO: OnEditRedo(); return true;
    case ID_EDIT_SELECT_ALL: OnEditSelectAll(); return true;
    case ID_EDIT_CLEAR: OnEditDelete(); return true;
    case ID_BRING_TO_FRONT: OnBringToFront(); return true;
    case ID_SEND_TO_BACK: OnSendToBack(); return true;
    case ID_EDIT_DUPLICATE: OnEditDuplicate(); return true;
    default: return false;
    }
}

void CPlexaDoc::ReportCommandResult(const CActionResult& result)
{
    // Without a handler, results are dropped silently.
    if (m_commandResult)
        m_commandResult(result);
}

// Ids not listed answer false and leave the UI untouched.
bool CPlexaDoc::UpdateCommandUI(int id, CCmdUI& ui) const
{
    switch (id) {
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_EDIT_SELECT_ALL:
        ui.Enable(true);
        return true;
    case ID_EDIT_UNDO:
        ui.Enable(CanUndo());
        return true;
    case ID_EDIT_REDO:
        ui.Enable(CanRedo());
        return true;
    case ID_EDIT_CLEAR:
    case ID_BRING_TO_FRONT:
    case ID_SEND_TO_BACK:
    case ID_EDIT_DUPLICATE:
        ui.Enable(HasSelection());
        return true;
    default:
        return false;
    }
}

CActionResult CPlexaDoc::OnFileSave()
{
    return DoSave(m_pathName, true);
}

CActionResult CPlexaDoc::OnFileSaveAs()
{
    return DoSave(QString(), true);
}

// Moving through the history while an edit is open would close a step the
// edit's holder still writes to.
bool CPlexaDoc::CanUndo() const { return !m_inChange && m_undo->CanUndo(); }
bool CPlexaDoc::CanRedo() const { return !m_inChange && m_undo->CanRedo(); }

void CPlexaDoc::OnEditUndo()
{
    // Checked again, since the UI state may be stale when the command arrives.
    if (CanUndo())
        StepThroughHistory([this] { m_undo->Undo(); });
}

void CPlexaDoc::OnEditRedo()
{
    if (CanRedo())
        StepThroughHistory([this] { m_undo->Redo(); });
}

void CPlexaDoc::StepThroughHistory(const std::function<void()>& step)
{
    // Each view's state is kept on the snapshot it leaves and taken from the
    // one it steps to.
    RecordViewStates();
    step();
    // After undo or redo, no edit continues the step it lands on. The next OpenEdit of any kind
    // pushes a new snapshot; only OpenItemEdit with ContinueAny may still continue.
    m_changeKind = CCChangeKind::NewStep;
    UpdateAllViews(HintReplaced);
    UpdateModifiedState();
    Q_EMIT titleChanged();
    RestoreViewStates();
}

void CPlexaDoc::OnEditSelectAll()
{
    // Selecting is not an undo step: it changes the current drawing in place and refreshes only
    // the selection.
    GetData()->SelectAll();
    UpdateAllViews(HintSelection);
}

bool CPlexaDoc::HasSelection() const
{
    return GetData()->HasSelection();
}

void CPlexaDoc::OnEditDelete()
{
    if (HasSelection())
        RunOneShotChange([](CCData& data) { data.DeleteSelected(); });
}

void CPlexaDoc::OnBringToFront()
{
    if (HasSelection())
        RunOneShotChange([](CCData& data) { data.BringToFront(); });
}

void CPlexaDoc::OnEditDuplicate()
{
    if (!HasSelection())
        return;
    // The originals are cloned first: ending a text's editing on them must
    // not reach older snapshots.
    CEditTransaction change = OpenEdit(CCChangeKind::NewStep, EditScope::Selection);
    // The copies are offset by kDuplicateOffset on both axes.
    change.Data().DuplicateSelected(QPointF(kDuplicateOffset, kDuplicateOffset));
    change.Commit(HintItems);
}

void CPlexaDoc::OnSendToBack()
{
    if (HasSelection())
        RunOneShotChange([](CCData& data) { data.SendToBack(); });
}

// ---- edits ----------------------------------------------------------------------------

CEditTransaction CPlexaDoc::StartEdit(int kind, bool continues, EditScope scope)
{
    // An edit left open by a holder that went away without closing it would
    // leave every later edit without an undo step of its own.
    Q_ASSERT(!m_inChange);
    // Kept so that a take-back can restore the kind the dropped edit found open.
    m_kindBeforeEdit = m_changeKind;
    m_changeKind = kind;
    m_continuing = continues;
    if (continues) {
        // A continuing edit writes into the open step, so a shallow savepoint keeps what to go
        // back to. With selection scope, the savepoint gets its own copies of the selected items,
        // since the live ones are about to change in place.
        m_savepoint = GetData()->ShallowCopy();
        if (scope == EditScope::Selection)
            m_savepoint->CloneSelectedItems();
    } else {
        // A new step: view states are recorded on the snapshot being left, and Push makes a new
        // current snapshot. The selected items are then cloned into it, so older snapshots keep
        // the originals.
        RecordViewStates();
        m_undo->Push();
        if (scope == EditScope::Selection)
            GetData()->CloneSelectedItems();
    }
    m_editOwned.Clear();
    // The selected items of the current drawing are what FollowGlue treats as the edit's own. With
    // any other scope the set stays empty.
    if (scope == EditScope::Selection) {
        for (const std::shared_ptr<CCItem>& item : GetData()->GetSelectedItems())
            m_editOwned.Add(item);
    }
    m_inChange = true;
    // A new serial, so a transaction from an earlier edit no longer matches HoldsEdit.
    ++m_editSerial;
    return CEditTransaction(*this, m_editSerial);
}

CEditTransaction CPlexaDoc::OpenEdit(int kind, EditScope scope)
{
    // Continues only when the kind repeats the last step's kind and is not NewStep. Example: two
    // successive edits of the same kind K make one undo step, while NewStep edits never merge.
    return StartEdit(kind, kind != CCChangeKind::NewStep && kind == m_changeKind, scope);
}

CEditTransaction CPlexaDoc::OpenItemEdit(int kind, EditScope scope)
{
    // ContinueAny also continues, whatever kind the open step has.
    return StartEdit(kind,
                     kind == CCChangeKind::ContinueAny || (kind != CCChangeKind::NewStep && kind == m_changeKind),
                     scope);
}

bool CPlexaDoc::HoldsEdit(quint64 serial) const
{
    return m_inChange && serial == m_editSerial;
}

void CPlexaDoc::FollowGlue()
{
    if (!m_inChange)
        return;
    const std::vector<CPlexaDocView*> views = m_views;
    const std::vector<std::shared_ptr<CCItem>> changed =
        CCGlueLinks::FollowAll(*GetData(), &m_editOwned, [&views](const std::shared_ptr<CCItem>& line) {
            for (CPlexaDocView* view : views)
                view->OnItemsChanging({line});
        });
    if (changed.empty())
        return;
    for (CPlexaDocView* view : views)
        view->OnItemsChanged(changed);
}

void CPlexaDoc::CloseEdit(int hint)
{
    // Whatever the edit moved, the lines glued to it move in the same step.
    FollowGlue();
    m_editOwned.Clear();
    // Closed before anyone hears of it: the listeners ask what undo and redo
    // can do now.
    m_savepoint.reset();
    m_inChange = false;
    // Counts closed edits; taken-back edits are not counted.
    ++m_changeCount;
    UpdateAllViews(hint);
    UpdateModifiedState();
    Q_EMIT titleChanged();
    // The pending snapshot is written last, once the drawing and views reflect the closed edit.
    WritePendingSnapshot();
}

void CPlexaDoc::TakeBackEdit()
{
    if (m_continuing) {
        // The step stays open for the next edit of its kind, as it was.
        *GetData() = *m_savepoint;
    } else if (!m_undo->TakeBackPush()) {
        // Nothing moved through the history while the edit was open, so this
        // cannot happen; if it did, the edit is kept rather than lost.
        CloseEdit(HintReplaced);
        return;
    }
    // The next edit continues what the dropped one found open, if anything.
    m_changeKind = m_kindBeforeEdit;
    // View states were recorded only when the edit pushed a step, so only then are they restored.
    const bool restoreViews = !m_continuing;
    m_savepoint.reset();
    m_editOwned.Clear();
    m_inChange = false;
    // Items are shared between snapshots: their selected flags follow the
    // selection of the drawing shown again.
    GetData()->SetFlagsFromSelection();
    UpdateAllViews(HintReplaced);
    UpdateModifiedState();
    Q_EMIT titleChanged();
    if (restoreViews)
        RestoreViewStates();
    WritePendingSnapshot();
}

void CPlexaDoc::RunOneShotChange(const std::function<void(CCData&)>& edit, int hint)
{
    // Each call is one undo step of its own. The transaction is committed with the given hint, or
    // abandoned if the edit throws.
    CEditTransaction change = OpenEdit(CCChangeKind::NewStep);
    edit(change.Data());
    change.Commit(hint);
}

void CPlexaDoc::ApplyPropertyUpdate(const CIPUP& record)
{
    // Property panels' changes go through CPropertyEdit, which runs its own edits on this
    // document.
    m_propertyEdit->Apply(record);
}

bool CPlexaDoc::IsPropertySeriesOpen() const
{
    return m_propertyEdit->IsSeriesOpen();
}

void CPlexaDoc::RequestRecoverySnapshot()
{
    if (m_inChange) {
        // Never snapshot a half-finished edit; closing it writes the snapshot.
        m_snapshotPending = true;
        return;
    }
    // Without a recovery hook, no snapshot is written.
    if (m_recovery)
        m_recovery->WriteSnapshot(*this);
}

void CPlexaDoc::WritePendingSnapshot()
{
    if (!m_snapshotPending)
        return;
    // Cleared before writing, so one due snapshot is written once.
    m_snapshotPending = false;
    if (m_recovery)
        m_recovery->WriteSnapshot(*this);
}

void CPlexaDoc::RecordViewStates()
{
    CCData& data = *GetData();
    // Rebuilt from scratch, so states of views closed since are not kept. Views returning no state
    // are skipped.
    data.viewStates.clear();
    for (CPlexaDocView* view : m_views) {
        if (std::shared_ptr<CCSavedViewState> state = view->SaveViewState())
            data.viewStates.push_back(std::move(state));
    }
}

void CPlexaDoc::RestoreViewStates()
{
    const std::vector<std::shared_ptr<CCSavedViewState>> states = GetData()->viewStates;
    for (const std::shared_ptr<CCSavedViewState>& state : states) {
        // States of other kinds are skipped.
        const auto viewState = KindCast<CCSavedPlexaViewState>(state);
        if (!viewState)
            continue;
        CPlexaDocView* owner = viewState->view;
        // The state may name a view that has been closed since.
        if (std::find(m_views.begin(), m_views.end(), owner) != m_views.end())
            owner->RestoreViewState(*state);
    }
}

// ---- creation tool ------------------------------------------------------------------

void CPlexaDoc::SetTool(int toolIndex, std::shared_ptr<CCItem> prototype)
{
    // Compared before assigning. A negative index drops any prototype, and toolChanged fires only
    // on a real change.
    const bool changed = toolIndex != m_toolIndex || prototype != m_prototype;
    m_toolIndex = toolIndex;
    m_prototype = toolIndex >= 0 ? std::move(prototype) : nullptr;
    if (changed)
        Q_EMIT toolChanged(m_toolIndex);
}

std::vector<std::shared_ptr<CCItem>> CPlexaDoc::GetItemsForPropertyPanels() const
{
    std::vector<std::shared_ptr<CCItem>> result = GetData()->GetSelectedItems();
    // While a label shows its caret the text panel shows and styles its text.
    if (result.size() == 1 && result.front()->IsEditingLabel())
        result.front() = result.front()->Label()->Body();
    // The active tool's prototype is appended after the selection, so the panels show and edit it
    // too.
    if (m_toolIndex >= 0 && m_prototype)
        result.push_back(m_prototype);
    return result;
}
