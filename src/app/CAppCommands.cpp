/*
 * Handles the application-level commands on the command route: OnCommand runs one by id and
 * UpdateCommandUI sets its enabled and check state, and both return false for ids they do not
 * handle. Commands that replace the drawing first pass through SaveModified, then either
 * NewDocument or the file dialog and OpenDocumentFile. OpenDocumentFile keeps the recent-files
 * list, its copy in the profile and the menu in step. Grid commands flip or edit the CGridSettings
 * held by the application state, save them to the profile and, where the shown lattice changes,
 * notify descendant windows. The file dialog is held as a replaceable function.
 */
#include "CAppCommands.h"

#include "app/CAboutDialog.h"
#include "app/CCommandDispatcher.h"
#include "platform/CCommandIds.h"
#include "app/CFileDialogDF.h"
#include "app/CGridSettingDialog.h"
#include "app/CMainFrame.h"
#include "app/CMainMenu.h"
#include "app/CPlexaAppState.h"
#include "app/CShowResult.h"
#include "app/CWindowBroadcast.h"
#include "document/CPlexaDoc.h"
#include "items/CGridSettings.h"
#include "platform/CWindowNotice.h"

#include <QMessageBox>

using namespace CCommandIds;

// PNG pictures open too: an exported one as the drawing it carries, any other
// as a drawing holding the picture.
const QString CAppCommands::kOpenFilter = QStringLiteral(
    "プレクサプロジェクトファイル(*.PlexaProject)|*.PlexaProject|PNG画像(*.png)|*.png|すべてのファイル(*.*)|*||");

CAppCommands::CAppCommands(CPlexaAppState& app, CPlexaDoc& doc, CMainFrame& frame)
    : m_app(app), m_doc(doc), m_frame(frame)
{
    // The default dialog captures this object, so it reads the profile current at call time and is
    // parented to the main frame.
    m_fileDialog = [this](const CFileDialogDFRequest& request) {
        return CFileDialogDF::Run(request, m_app.Profile(), &m_frame);
    };
    // Called here so the menu shows the stored recent files before anything is opened.
    RecentFilesChanged();
}

QString CAppCommands::SaveQuestion(const QString& title)
{
    return QStringLiteral("%1 への変更を保存しますか?").arg(title);
}

bool CAppCommands::SaveModified()
{
    if (!m_doc.IsModified())
        return true;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(&m_frame, CFrameCaption::kApplicationName, SaveQuestion(m_doc.GetTitle()),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // Escape counts as cancel, so closing the question box keeps the drawing and its changes.
    if (answer == QMessageBox::Cancel || answer == QMessageBox::Escape)
        return false;
    if (answer == QMessageBox::No)
        return true;
    // Saves to the document's current path; the result is shown to the user, and a failed save
    // returns false so the caller does not drop the changes.
    const CActionResult saved = m_doc.DoSave(m_doc.GetPathName(), true);
    ShowResult(saved);
    return saved.Succeeded();
}

void CAppCommands::NewDocument()
{
    m_doc.OnNewDocument();
    m_doc.UpdateAllViews(CPlexaDoc::HintReplaced);
}

bool CAppCommands::OpenDocumentFile(const QString& path)
{
    const CActionResult result = m_doc.OnOpenDocument(path);
    ShowResult(result);
    const bool opened = result.Succeeded();
    // A path that failed to open is taken off the list, so a stale entry does not stay in the
    // menu.
    if (opened)
        m_app.RecentFiles().Add(path);
    else
        m_app.RecentFiles().Remove(path);
    // The list is saved to the profile after either outcome, and only then is the menu rebuilt
    // from it.
    m_app.RecentFiles().Save(m_app.Profile());
    RecentFilesChanged();
    return opened;
}

void CAppCommands::RecentFilesChanged()
{
    CMainMenu::ShowRecentFiles(m_frame.Dispatcher(), m_app.RecentFiles().Entries());
}

void CAppCommands::ToggleGrid()
{
    CGridSettings& grid = m_app.Grid();
    grid.gridOn = !grid.gridOn;
    grid.SaveSwitch(m_app.Profile());
}

void CAppCommands::OpenGridSettings()
{
    CGridSettingDialog dialog(m_app.Grid(), &m_frame);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Both the switch and the spacing settings are written; a dialog that is not accepted saves
    // and broadcasts nothing.
    m_app.Grid().SaveSwitch(m_app.Profile());
    m_app.Grid().SaveSettings(m_app.Profile());
    // A shown lattice follows the new spacing.
    CWindowNotice::CGridShownChanged notice;
    CWindowBroadcast::SendToDescendants(&m_frame, notice);
}

bool CAppCommands::OnCommand(int id)
{
    // Recent-file ids form one run of kRecentFileCount ids starting at ID_FILE_MRU_FILE1, so
    // ID_FILE_MRU_FILE1 + 2 opens entry index 2, the third file.
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileCount) {
        const QStringList& files = m_app.RecentFiles().Entries();
        const int index = id - ID_FILE_MRU_FILE1;
        // An id past the end of the list is still reported as handled, and the save question is
        // asked only when there is a file to open.
        if (index < files.size() && SaveModified())
            OpenDocumentFile(files.at(index));
        return true;
    }
    switch (id) {
    case ID_FILE_NEW:
        if (SaveModified())
            NewDocument();
        return true;
    case ID_FILE_OPEN: {
        // The save question comes before the file dialog, so cancelling it shows no dialog; the
        // command still counts as handled.
        if (!SaveModified())
            return true;
        CFileDialogDFRequest request;
        request.folderKey = QStringLiteral("document");
        request.save = false;
        request.defaultExtension = QStringLiteral("PlexaProject");
        request.filter = kOpenFilter;
        request.overwritePrompt = false;
        const QString path = m_fileDialog(request);
        // An empty path means the dialog was cancelled, and the current drawing stays.
        if (!path.isEmpty())
            OpenDocumentFile(path);
        return true;
    }
    case ID_GRID:
        ToggleGrid();
        return true;
    case ID_GRID_SETTINGS:
        OpenGridSettings();
        return true;
    case ID_VIEW_GRID_DOTS: {
        CGridSettings& grid = m_app.Grid();
        grid.latticeShown = !grid.latticeShown;
        grid.SaveLatticeShown(m_app.Profile());
        CWindowNotice::CGridShownChanged notice;
        CWindowBroadcast::SendToDescendants(&m_frame, notice);
        return true;
    }
    case ID_DELETE_SETTINGS_ON_EXIT:
        // Only the flag in the application state is toggled here.
        m_app.SetDeleteSettingsOnExit(!m_app.DeleteSettingsOnExit());
        return true;
    case ID_APP_ABOUT: {
        CAboutDialog about(&m_frame);
        about.exec();
        return true;
    }
    default:
        return false;
    }
}

bool CAppCommands::UpdateCommandUI(int id, CCmdUI& ui)
{
    if (id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + kRecentFileCount) {
        // A slot is enabled only when it holds a file: with three files, slots 0 to 2 are enabled
        // and the rest disabled.
        ui.Enable(id - ID_FILE_MRU_FILE1 < m_app.RecentFiles().Entries().size());
        return true;
    }
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_GRID_SETTINGS:
    case ID_APP_ABOUT:
        ui.Enable(true);
        return true;
    case ID_GRID:
        ui.Enable(true);
        // Check state is 1 for on and 0 for off.
        ui.SetCheck(m_app.Grid().gridOn ? 1 : 0);
        return true;
    case ID_VIEW_GRID_DOTS:
        ui.Enable(true);
        ui.SetCheck(m_app.Grid().latticeShown ? 1 : 0);
        return true;
    case ID_DELETE_SETTINGS_ON_EXIT:
        ui.Enable(true);
        ui.SetCheck(m_app.DeleteSettingsOnExit() ? 1 : 0);
        return true;
    default:
        // False tells the caller this target does not handle the id.
        return false;
    }
}
