#pragma once

#include "app/CCommandTarget.h"

#include <QString>
#include <functional>

class CMainFrame;
class CPlexaAppState;
class CPlexaDoc;
struct CFileDialogDFRequest;

// The application's stop on the command route: new and open (with the
// recently used files), the grid switch and its dialog, deleting the
// settings on exit, and the About box. Opening and closing a drawing first
// ask whether unsaved changes are to be saved.
class CAppCommands : public CCommandTarget
{
public:
    // Asks for a file; the chosen path or empty when cancelled.
    using FileDialog = std::function<QString(const CFileDialogDFRequest&)>;

    static const QString kOpenFilter;

    CAppCommands(CPlexaAppState& app, CPlexaDoc& doc, CMainFrame& frame);

    // The dialog new and open use (the real file dialog by default).
    void SetFileDialog(FileDialog dialog) { m_fileDialog = std::move(dialog); }

    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CCmdUI& ui) override;

    // Opens `path` as the document and records it in the recent files; a
    // file that fails to open leaves the list and a new drawing.
    bool OpenDocumentFile(const QString& path);
    // Asks about unsaved changes: save (true once saved), discard (true) or
    // cancel (false).
    bool SaveModified();
    // Makes the document a new drawing (no question asked).
    void NewDocument();

    void ToggleGrid();
    void OpenGridSettings();

    // The question asked before unsaved changes are dropped.
    static QString SaveQuestion(const QString& title);

private:
    void RecentFilesChanged();

    CPlexaAppState& m_app;
    CPlexaDoc& m_doc;
    CMainFrame& m_frame;
    FileDialog m_fileDialog;
};
