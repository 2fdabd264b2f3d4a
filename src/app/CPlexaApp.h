#pragma once

#include "app/CCommandLineInfo.h"

#include <QApplication>
#include <memory>

class CAppCommands;
class CColorDialogBridge;
class CCommandTarget;
class CInputRouter;
class CMainFrame;
class CPlexaAppState;
class CPlexaDoc;
class CRecoverySnapshotTimer;
class QTranslator;

// The editor's application object: it runs the start-up steps (settings,
// shared resources, instance lock, the document and its main window), opens
// what the command line names, and on exit releases everything in order.
class CPlexaApp : public QApplication
{
    Q_OBJECT

public:
    CPlexaApp(int& argc, char** argv);
    ~CPlexaApp() override;

    // Start-up up to the shown main window; false ends the program.
    bool InitInstance();
    // The exit steps; run once, after the event loop ended.
    void ExitInstance();

    static CPlexaApp* Get() { return qobject_cast<CPlexaApp*>(qApp); }
    CPlexaAppState& State() const { return *m_state; }
    CPlexaDoc& Document() const { return *m_doc; }
    CMainFrame& MainFrame() const { return *m_frame; }
    const CCommandLineInfo& CommandLine() const { return m_commandLine; }

private:
    void InstallTranslations();
    // The drawing view in the main window's canvas pane, its canvas window
    // on the command route.
    void CreateView();
    // Tells the user, once, that a private folder was refused (see
    // CPlexaAppState::FolderWarning).
    void ShowFolderWarning();
    // "--screenshot": writes the shown window to `path` and ends the editor.
    void TakeScreenshotAndQuit(const QString& path);

    std::unique_ptr<CPlexaAppState> m_state;
    std::unique_ptr<CPlexaDoc> m_doc;
    // Before the frame: the panels' colour dialogs report to it until the
    // frame and its panels are gone.
    std::unique_ptr<CColorDialogBridge> m_colorDialogs;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CAppCommands> m_commands;
    std::unique_ptr<CInputRouter> m_inputRouter;
    std::unique_ptr<CRecoverySnapshotTimer> m_snapshotTimer;   // the recovery snapshot's clock
    std::unique_ptr<CCommandTarget> m_canvasTarget;
    std::unique_ptr<CCommandTarget> m_printTarget;   // the print commands, at the view's stop
    std::unique_ptr<CCommandTarget> m_clipboardTarget;   // copy, cut and paste, beside the print commands
    std::unique_ptr<CCommandTarget> m_insertTarget;      // 挿入 > 画像ファイル..., beside them
    std::unique_ptr<CCommandTarget> m_viewTargets;       // the three above sharing the view's stop
    QTranslator* m_qtTranslator = nullptr;
    CCommandLineInfo m_commandLine;
};
