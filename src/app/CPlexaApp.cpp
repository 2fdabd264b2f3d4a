/*
 * Owns and wires the running program: InitInstance creates the shared state, the document and the
 * main window, then hangs command targets on the frame's dispatcher at its application, view and
 * canvas-control stops, opens or recovers a drawing, places and shows the window and runs the
 * recovery start-up step. CreateView fills the three panes and shares one checker background
 * between the canvas, the property view and the colour dialogs. ExitInstance, also run by the
 * destructor, detaches hooks and dispatcher stops before destroying the objects they point to, and
 * returns at once once the state is gone.
 */
#include "CPlexaApp.h"

#include "app/CAppCommands.h"
#include "app/CCanvasCommandTarget.h"
#include "app/CShortcutTables.h"
#include "app/CCanvasMenuBuilder.h"
#include "app/CMainMenu.h"
#include "app/CToolChoice.h"
#include "app/CCommandDispatcher.h"
#include "app/CFileDialogDF.h"
#include "app/CInputRouter.h"
#include "app/CInsertFileCommand.h"
#include "app/CMainFrame.h"
#include "app/CPlexaAppState.h"
#include "app/CClipboardCommands.h"
#include "app/CCommandTargetChain.h"
#include "app/CPrintCommands.h"
#include "app/CQtGapTranslator.h"
#include "app/CRecovery.h"
#include "app/CRecoveryStore.h"
#include "app/CShowResult.h"
#include "app/CWindowBroadcast.h"
#include "canvas/CPlexaView.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "items/CGridSettings.h"
#include "panels/CCFontMapperDialog.h"
#include "panels/CCPropertyView.h"
#include "panels/CColorDialogBridge.h"
#include "panels/CLocationInfoDialog.h"
#include "panels/CPropertyTextDialog.h"
#include "panels/CSelectItemView.h"
#include "platform/CProfile.h"
#include "platform/CSystemBeep.h"
#include "platform/CUserMessage.h"
#include "platform/CWindowNotice.h"
#include "text/CTextFonts.h"

#include <QClipboard>
#include <QAction>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

#ifndef PLEXA_APP_ID
#define PLEXA_APP_ID "com.vantoro.Plexa"
#endif

CPlexaApp::CPlexaApp(int& argc, char** argv) : QApplication(argc, argv) {}

CPlexaApp::~CPlexaApp()
{
    // An earlier ExitInstance leaves m_state empty, so this second call returns at once.
    ExitInstance();
}

// Qt asks the most recently installed translator first, so installing the gap translator before
// qtbase makes it the last one consulted.
void CPlexaApp::InstallTranslations()
{
    // The program speaks Japanese; Qt's own dialogs and context menus follow.
    // The words Qt's catalogue lacks come from our own list, asked last.
    installTranslator(new CQtGapTranslator(this));
    m_qtTranslator = new QTranslator(this);
    // If the qtbase catalogue cannot be loaded it is not installed, and only the gap translator
    // remains.
    if (m_qtTranslator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                             QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(m_qtTranslator);
}

bool CPlexaApp::InitInstance()
{
    setDesktopFileName(QStringLiteral(PLEXA_APP_ID));
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.svg")));
    InstallTranslations();
    CTextFonts::InstallSubstitutions();
    // Edits the model refuses (an insertion past the text limits) sound the beep.
    CSystemBeep::SetHandler([](CSystemBeep::Kind) { QApplication::beep(); });

    // The state comes first: the frame, the commands and the dialogs below all take it by
    // reference.
    m_state = std::make_unique<CPlexaAppState>();
    m_state->InitInstance();

    m_doc = std::make_unique<CPlexaDoc>();
    m_frame = std::make_unique<CMainFrame>(*m_state, *m_doc);
    // A guarded pointer: once the frame is destroyed the message boxes get a null parent instead
    // of a dangling one.
    QPointer<CMainFrame> frame = m_frame.get();
    CUserMessage::SetHandler([frame](const QString& text, CUserMessage::Icon icon) {
        // Maps the message kinds onto box icons; anything that is neither Error nor Warning shows
        // as Information.
        const QMessageBox::Icon boxIcon = icon == CUserMessage::Icon::Error     ? QMessageBox::Critical
                                          : icon == CUserMessage::Icon::Warning ? QMessageBox::Warning
                                                                                : QMessageBox::Information;
        QMessageBox box(boxIcon, QStringLiteral("プレクサ"), text, QMessageBox::Ok, frame);
        box.exec();
    });
    m_doc->SetSaveDialog([this](const CFileDialogDFRequest& request) {
        return CFileDialogDF::Run(request, m_state->Profile(), m_frame.get());
    });
    m_commands = std::make_unique<CAppCommands>(*m_state, *m_doc, *m_frame);
    m_frame->Dispatcher().SetTarget(CCommandDispatcher::Stop::Application, m_commands.get());
    // Closing asks SaveModified; a false answer keeps the window open.
    m_frame->SetCloseGuard([this] { return m_commands->SaveModified(); });
    // Must run before the view-stop targets are built, since they fetch the canvas pane created
    // here.
    CreateView();
    m_printTarget = std::make_unique<CPrintCommands>(*m_doc, m_state->PageSettings(), m_state->PrinterOptions(),
                                                     m_state->Profile(), m_frame.get());
    // Copy, cut and paste share the view's stop with printing.
    QPointer<CPlexaView> view = qobject_cast<CPlexaView*>(m_frame->CanvasPane());
    // If the canvas pane is not a CPlexaView, or is destroyed later, view is null and the size
    // callback answers an empty QSize.
    m_clipboardTarget = std::make_unique<CClipboardCommands>(
        *m_doc, *QGuiApplication::clipboard(),
        [view] { return view ? view->Canvas().viewport()->size() : QSize(); },
        [this] { return m_state->Settings().bitmapPasteMaxPixels; });
    // Paste follows the clipboard: its shortcut only fires while the action
    // is enabled, and any program may change what the clipboard offers.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, m_frame.get(),
            [this] { m_frame->Dispatcher().UpdateAll(); });
    // Same guard: with no view, inserted files are centred on a default QPointF.
    m_insertTarget = std::make_unique<CInsertFileCommand>(
        *m_doc, [view] { return view ? view->Canvas().VisibleCanvasCentre() : QPointF(); },
        [this] { return m_state->Settings().bitmapPasteMaxPixels; });
    // Print commands are asked first, then clipboard, then file insertion, all sharing the view
    // stop.
    m_viewTargets = std::make_unique<CCommandTargetChain>(
        std::vector<CCommandTarget*>{m_printTarget.get(), m_clipboardTarget.get(), m_insertTarget.get()});
    m_frame->Dispatcher().SetTarget(CCommandDispatcher::Stop::View, m_viewTargets.get());
    m_inputRouter = std::make_unique<CInputRouter>(m_frame.get(), m_state->Grid());
    // Installed on the application, the router sees events for every object before they reach it.
    installEventFilter(m_inputRouter.get());
    // The session is ending: keep the placement as a close would.
    connect(this, &QGuiApplication::commitDataRequest, m_frame.get(), [this] { m_frame->SavePlacement(); });

    // Recovery snapshots ask the live frame for its placement each time.
    m_state->Recovery().SetPlacementSource([this] { return m_frame->CurrentPlacement(); });
    m_doc->SetRecoveryHook(&m_state->Recovery());
    m_snapshotTimer = std::make_unique<CRecoverySnapshotTimer>(*m_doc);
    m_doc->SetCommandResultHandler(ShowResult);

    // A recovery start begins with an empty drawing, which the handed-over
    // snapshot then replaces, window placement included.
    m_commandLine = CCommandLineInfo::Parse(arguments().mid(1));
    // With no file named, or on a recovery start, an empty drawing is made first.
    if (m_commandLine.fileName.isEmpty() || m_commandLine.recover)
        m_commands->NewDocument();
    else
        m_commands->OpenDocumentFile(m_commandLine.fileName);
    // A failed recovery returns false before the window is ever placed or shown.
    if (m_commandLine.recover
        && !CRecovery::RecoverDocument(m_commandLine.recoverPath, *m_state, *m_doc,
                                       [this](const CFramePlacement& placement) {
                                           m_frame->SetRecoveredPlacement(placement);
                                       })) {
        // Nothing to bring back (the snapshot is kept aside when it exists):
        // this start ends before any window shows.
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("%1: 自動修復できません").arg(m_commandLine.recoverPath)));
        return false;
    }

    // Placement is restored before the first show and picks up any placement the recovery callback
    // just handed over.
    m_frame->RestorePlacement();
    m_frame->show();
    // Brings every action's enabled and checked state up to date now that all stops are set.
    m_frame->Dispatcher().UpdateAll();

    if (m_commandLine.recover) {
        // The drawing becomes this instance's own before the handed-over copy goes.
        m_state->Recovery().WriteSnapshot(*m_doc);
        CRecovery::FinishHandOver(m_commandLine.recoverPath);
    } else {
        // Only a start that is not a recovery runs the start-up scan.
        CRecovery::ScanAtStart(*m_state);
    }
    ShowFolderWarning();
    // A screenshot path makes this a one-shot run that exits after writing the image.
    if (!m_commandLine.screenshotPath.isEmpty())
        TakeScreenshotAndQuit(m_commandLine.screenshotPath);
    return true;
}

void CPlexaApp::TakeScreenshotAndQuit(const QString& path)
{
    // A window of a usual size, with the pointer over it so the canvas looks
    // as it does in use; written once everything waiting has been painted.
    m_frame->resize(1024, 720);
    // The 200 ms delay lets waiting paint events run before the grab; the exit code is 0 when the
    // PNG was written and 1 otherwise.
    QTimer::singleShot(200, m_frame.get(), [this, path] {
        // Every child is told the pointer is over the application, so the canvas draws as it does
        // in use.
        CWindowNotice::CPointerOverApp notice(true);
        CWindowBroadcast::SendToDescendants(m_frame.get(), notice);
        const bool written = m_frame->grab().save(path, "PNG");
        if (!written)
            std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("%1: 書き込めません").arg(path)));
        exit(written ? 0 : 1);
    });
}

void CPlexaApp::ShowFolderWarning()
{
    const QString warning = m_state->FolderWarning();
    if (warning.isEmpty())
        return;
    // The stderr copy is kept on one line by turning line breaks into spaces.
    std::fprintf(stderr, "%s\n", qPrintable(QString(warning).replace(u'\n', u' ')));
    // Said once, without holding the start up: the window works meanwhile.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("プレクサ"), warning, QMessageBox::Ok,
                                m_frame.get());
    box->setObjectName(QStringLiteral("folderWarning"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the box window-modal and returns at once; WA_DeleteOnClose frees it when
    // dismissed.
    box->open();
}

void CPlexaApp::CreateView()
{
    // One background record for the view bar and every canvas window.
    auto background = std::make_shared<CCheckerBackground>();
    CAppSettings& settings = m_state->Settings();
    // Presets come only from the settings; whatever the record held before is dropped.
    background->presets.clear();
    for (const CCheckerPatternColors& pattern : settings.checkerPatterns)
        background->presets.append({pattern.name, CCheckerPatternColors::ToColor(pattern.color1),
                                    CCheckerPatternColors::ToColor(pattern.color2)});
    background->chosen = settings.checkerPattern;
    // Picking a pattern updates the in-memory settings and writes it to the profile at once.
    background->store = [this](int index) {
        m_state->Settings().checkerPattern = index;
        m_state->Profile().WriteInt(QStringLiteral("Settings"), QStringLiteral("CheckerPattern"), index);
    };

    auto* view = new CPlexaView(*m_doc, background, settings.zoomInit);
    m_frame->SetCanvasPane(view);
    view->Canvas().SetPasteMaxPixels(settings.bitmapPasteMaxPixels);

    // The side panes: the item palette above the property view.
    auto* palette = new CSelectItemView(*m_doc);
    palette->SetCanvasWindow(&view->Canvas());
    palette->SetFileDialog([this](const CFileDialogDFRequest& request) {
        return CFileDialogDF::Run(request, m_state->Profile(), m_frame.get());
    });
    // Starts the grid dialog at 2 by 2; a cancelled dialog yields no value.
    palette->SetGridDialog([this]() -> std::optional<std::pair<int, int>> {
        int columns = 2;
        int rows = 2;
        if (!CGridItemDialog::Ask(m_frame.get(), columns, rows))
            return std::nullopt;
        return std::pair(columns, rows);
    });
    m_frame->SetItemListPane(palette);
    auto* properties = new CCPropertyView(*m_doc);
    properties->SetCanvasWindow(&view->Canvas());
    // Weak, so the panels holding it do not keep the background alive; once it has gone, a default
    // background's colours are used.
    std::weak_ptr<CCheckerBackground> checker = background;
    properties->SetCheckerSource([checker] {
        const std::shared_ptr<CCheckerBackground> shared = checker.lock();
        return shared ? shared->Current() : CCheckerBackground().Current();
    });
    // The colour dialogs get a shared pointer that is null once the background has expired.
    m_colorDialogs = std::make_unique<CColorDialogBridge>(*m_state, [checker] {
        return std::shared_ptr<const CCheckerBackground>(checker.lock());
    });
    properties->SetColorDialogOpener(m_colorDialogs.get());
    // Only the text panel gets a font-mapping dialog, and each opening builds a fresh CProfile.
    for (CPropertyBaseDialog* panel : properties->Panels()) {
        if (auto* text = dynamic_cast<CPropertyTextDialog*>(panel)) {
            text->SetFontMappingDialog([](QWidget* owner, const QString& face) {
                CProfile profile;
                CCFontMapperDialog dialog(face, profile, owner);
                dialog.exec();
            });
        }
    }
    m_frame->SetPropertyPane(properties);
    // Set after the panel is in place, taking its size hint as the first-start width.
    m_frame->SetFirstPropertyWidth(properties->sizeHint().width());
    m_canvasTarget = std::make_unique<CCanvasCommandTarget>(&view->Canvas());
    CPlexaCtrl* canvas = &view->Canvas();
    canvas->SetContextMenuHandler([this](const CCanvasMenu& menu, const QPoint& globalPos) {
        CCanvasMenuBuilder::Exec(menu, m_frame->Dispatcher(), globalPos, m_frame.get());
    });
    // After a tool is chosen, focus moves to the canvas so the next keys reach it.
    QMenu* insert = CMainMenu::BuildInsertMenu(*m_frame, [this, canvas](int tool) {
        CToolChoice::Choose(*m_doc, tool, [this](int& columns, int& rows) {
            return CGridItemDialog::Ask(m_frame.get(), columns, rows);
        });
        canvas->setFocus(Qt::OtherFocusReason);
    });
    // A picture or a drawing from a file, after the tools (whose places the
    // menu's keys have learnt).
    insert->addSeparator();
    insert->addAction(m_frame->Dispatcher().Action(CCommandIds::ID_INSERT_PICTURE_FILE));
    // Refreshes enabled states each time the menu opens, so the file-insert entry reflects the
    // current targets.
    connect(insert, &QMenu::aboutToShow, &m_frame->Dispatcher(), &CCommandDispatcher::UpdateAll);
    // The canvas stop is set last, once its target exists.
    m_frame->Dispatcher().SetTarget(CCommandDispatcher::Stop::CanvasControl, m_canvasTarget.get());
}

void CPlexaApp::ExitInstance()
{
    // Returns when InitInstance never ran or ExitInstance has already finished.
    if (!m_state)
        return;
    // The filter is removed before the router it points to is destroyed.
    if (m_inputRouter)
        removeEventFilter(m_inputRouter.get());
    m_inputRouter.reset();
    m_snapshotTimer.reset();
    // From here on the window is gone; exit deletes the snapshot.
    if (m_doc)
        m_doc->SetRecoveryHook(nullptr);
    m_state->Recovery().SetPlacementSource({});
    CUserMessage::SetHandler({});
    if (m_frame) {
        // Stops are cleared before their target objects are reset, so the dispatcher holds no
        // pointer to a destroyed target.
        m_frame->Dispatcher().SetTarget(CCommandDispatcher::Stop::CanvasControl, nullptr);
        m_frame->Dispatcher().SetTarget(CCommandDispatcher::Stop::View, nullptr);
    }
    m_canvasTarget.reset();
    m_viewTargets.reset();
    m_clipboardTarget.reset();
    m_insertTarget.reset();
    m_printTarget.reset();
    // The frame goes before the document, which it holds by reference.
    m_frame.reset();
    m_commands.reset();
    m_doc.reset();
    // The state is shut down last, after everything that referred to it.
    m_state->ExitInstance();
    m_state.reset();
}
