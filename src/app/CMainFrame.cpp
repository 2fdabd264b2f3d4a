#include "CMainFrame.h"

#include "app/CCommandDispatcher.h"
#include "platform/CCommandIds.h"
#include "app/CDocumentCommandTarget.h"
#include "app/CExportCommands.h"
#include "app/CExportScopeDialog.h"
#include "app/CImageScaleDialog.h"
#include "app/CMainMenu.h"
#include "app/CPlexaAppState.h"
#include "app/CRecovery.h"
#include "app/CShortcutTables.h"
#include "app/CWindowBroadcast.h"
#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "canvas/CPlexaViewBar.h"
#include "canvas/CPlexaViewBar2.h"
#include "document/CPlexaDoc.h"
#include "platform/CWindowNotice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace CCommandIds;

const QString CMainFrame::kReadyText = QStringLiteral("レディ");

namespace {

// A pane whose window arrives later: an empty, named area.
QWidget* NewPlaceholder(const QString& name, QWidget* parent)
{
    auto* pane = new QLabel(parent);
    pane->setObjectName(name);
    pane->setFrameShape(QFrame::StyledPanel);
    pane->setMinimumSize(0, 0);
    return pane;
}

QList<QRect> ScreenRects()
{
    QList<QRect> rects;
    for (const QScreen* screen : QGuiApplication::screens())
        rects.append(screen->availableGeometry());
    return rects;
}

// The pixels a splitter shares out between its panes; unlike the sum of the
// panes' sizes it is right before the splitter first laid them out.
int PaneSpace(const QSplitter* splitter)
{
    const QRect area = splitter->contentsRect();
    const int length = splitter->orientation() == Qt::Horizontal ? area.width() : area.height();
    return length - splitter->handleWidth() * std::max(splitter->count() - 1, 0);
}

} // namespace

CMainFrame::CMainFrame(CPlexaAppState& app, CPlexaDoc& doc, QWidget* parent)
    : QMainWindow(parent), m_app(app), m_doc(doc), m_dispatcher(new CCommandDispatcher(this)),
      m_docTarget(std::make_unique<CDocumentCommandTarget>(doc))
{
    m_docTarget->Exports().SetScaleDialog(
        [this](const QSize& canvas, const QSize& selection) -> std::optional<CExportCommands::CScope> {
            const std::optional<CImageScaleDialog::CChoice> choice =
                CImageScaleDialog::Ask(canvas, selection, m_app.Profile(), this);
            if (!choice)
                return std::nullopt;
            return CExportCommands::CScope{choice->scale, choice->selectionOnly};
        });
    m_docTarget->Exports().SetScopeDialog([this](bool pdf) {
        return CExportScopeDialog::Ask(pdf ? QStringLiteral("PDFファイル出力") : QStringLiteral("SVGファイル出力"), this);
    });
    setObjectName(QStringLiteral("CMainFrame"));
    setAcceptDrops(true);
    CMainMenu::Build(*this, *m_dispatcher);
    // The idle text returns whenever a menu entry's tip or a message leaves
    // the bar empty.
    statusBar()->showMessage(kReadyText);
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            statusBar()->showMessage(kReadyText);
    });
    BuildPanes();
    // The side panels and the view bars keep their edit boxes' keys: only
    // undo, redo and the file keys reach the drawing from there.
    m_editBoxKeys = new CShortcutFilter(CShortcutTables::Panel(), *m_dispatcher, this);
    m_editBoxKeys->Watch(m_propertySplitter);

    m_dispatcher->SetTarget(CCommandDispatcher::Stop::Document, m_docTarget.get());
    m_dispatcher->SetTarget(CCommandDispatcher::Stop::Frame, this);
    // Entries follow the document; menus ask once more when they open.
    connect(&m_doc, &CPlexaDoc::documentUpdated, m_dispatcher, &CCommandDispatcher::UpdateAll);
    connect(&m_doc, &CPlexaDoc::modifiedChanged, m_dispatcher, &CCommandDispatcher::UpdateAll);
    for (QMenu* menu : menuBar()->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, m_dispatcher, &CCommandDispatcher::UpdateAll);

    connect(&m_doc, &CPlexaDoc::titleChanged, this, &CMainFrame::UpdateCaption);
    connect(&m_doc, &CPlexaDoc::modifiedChanged, this, &CMainFrame::UpdateCaption);
    connect(&m_app, &CPlexaAppState::paletteChanged, this, [this] {
        CWindowNotice::CPaletteChanged notice;
        CWindowBroadcast::SendToDescendants(this, notice);
    });

    m_trackTimer = new QTimer(this);
    m_trackTimer->setObjectName(QStringLiteral("timer%1").arg(kTrackTimerId));
    m_trackTimer->setInterval(kTrackIntervalMs);
    connect(m_trackTimer, &QTimer::timeout, this, &CMainFrame::OnTrackTimer);
    m_trackTimer->start();

    UpdateCaption();
    m_dispatcher->UpdateAll();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::BuildPanes()
{
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("mainSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_propertySplitter = new QSplitter(Qt::Vertical, m_splitter);
    m_propertySplitter->setObjectName(QStringLiteral("propertySplitter"));
    m_propertySplitter->setChildrenCollapsible(false);
    m_propertySplitter->addWidget(NewPlaceholder(QStringLiteral("itemListPane"), m_propertySplitter));
    m_propertySplitter->addWidget(NewPlaceholder(QStringLiteral("propertyPane"), m_propertySplitter));
    m_splitter->addWidget(m_propertySplitter);
    m_splitter->addWidget(NewPlaceholder(QStringLiteral("canvasPane"), m_splitter));
    // The canvas takes what the property side leaves.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_propertySplitter->setStretchFactor(0, 1);
    m_propertySplitter->setStretchFactor(1, 0);
    m_splitter->setSizes({100, 100});
    m_propertySplitter->setSizes({200, 100});
    setCentralWidget(m_splitter);

    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_splitterTouched = true; });
    connect(m_propertySplitter, &QSplitter::splitterMoved, this, [this] { m_splitterTouched = true; });
    m_splitter->installEventFilter(this);
}

QWidget* CMainFrame::ItemListPane() const { return m_propertySplitter->widget(0); }
QWidget* CMainFrame::PropertyPane() const { return m_propertySplitter->widget(1); }
QWidget* CMainFrame::CanvasPane() const { return m_splitter->widget(1); }

void CMainFrame::ReplacePane(QSplitter* splitter, int index, QWidget* widget)
{
    const QList<int> sizes = splitter->sizes();
    if (QWidget* old = splitter->replaceWidget(index, widget))
        old->deleteLater();
    splitter->setSizes(sizes);
}

void CMainFrame::SetItemListPane(QWidget* widget) { ReplacePane(m_propertySplitter, 0, widget); }
void CMainFrame::SetPropertyPane(QWidget* widget) { ReplacePane(m_propertySplitter, 1, widget); }
void CMainFrame::SetCanvasPane(QWidget* widget)
{
    ReplacePane(m_splitter, 1, widget);
    if (auto* view = qobject_cast<CPlexaView*>(widget)) {
        m_editBoxKeys->Watch(&view->TopBar());
        m_editBoxKeys->Watch(&view->RightBar());
    }
}

void CMainFrame::UpdateCaption()
{
    setWindowTitle(CFrameCaption::Build(CFrameCaption::DocumentTitle(m_doc.GetPathName()), m_doc.IsRestoredFromRecovery(), m_doc.IsModified()));
}

// ---- placement -------------------------------------------------------------------

void CMainFrame::RestorePlacement()
{
    // A recovered drawing says where it came from until something else is said.
    if (m_recovered)
        statusBar()->showMessage(CRecovery::kRecoveredStatus);
    std::optional<CFramePlacement> placement = m_recovered;
    if (!placement)
        placement = CFramePlacement::Load(m_app.Profile());
    if (!placement) {
        // First start: a size to work in rather than the widgets' minimum.
        const QList<QRect> screens = ScreenRects();
        if (!screens.isEmpty())
            setGeometry(CFramePlacementRules::FirstStartRect(screens.first()));
        // The property side starts wide enough for its largest panel.
        if (m_firstPropertyWidth > 0) {
            m_propertyWidth = m_firstPropertyWidth;
            ApplyPropertySize();
        }
        return;
    }

    bool maximized = placement->maximized;
    QRect normal = placement->NormalRect();
    if (normal.isValid()) {
        // The stored rectangle is the client area; the caption sits above it.
        // Before the window is first shown the platform reports no frame, so
        // a caption of a usual height is assumed for the checks.
        const QMargins frame(0, geometry().top() - frameGeometry().top(), 0,
                             frameGeometry().bottom() - geometry().bottom());
        const QList<QRect> screens = ScreenRects();
        const int caption = std::max(frame.top(), kAssumedCaptionHeight);
        const int allowance = frame.bottom() + frame.top() / 2;
        const auto onScreen = [&](const QRect& client) {
            return CFramePlacementRules::KeepCaptionOnScreen(client.adjusted(0, -frame.top(), 0, 0), screens,
                                                             caption, allowance);
        };
        QRect outer = onScreen(normal);
        if (m_recovered) {
            // The editor the user started shows the stored placement: the
            // recovered window steps aside rather than hiding it exactly.
            // Without a stored placement it has the first start's rectangle.
            const std::optional<CFramePlacement> started = CFramePlacement::Load(m_app.Profile());
            const QRect startedOuter = started && started->NormalRect().isValid() ? onScreen(started->NormalRect())
                                       : !started && !screens.isEmpty()
                                           ? CFramePlacementRules::FirstStartRect(screens.first())
                                           : QRect();
            if (!startedOuter.isEmpty()) {
                const int screen = CFramePlacementRules::NearestScreen(startedOuter, screens);
                outer = CFramePlacementRules::AvoidCovering(outer, startedOuter,
                                                            screen >= 0 ? screens.at(screen) : QRect(),
                                                            kRecoveredWindowStep);
            }
            if (maximized && started && started->maximized)
                maximized = false;
        }
        normal = outer.adjusted(0, frame.top(), 0, 0);
        setGeometry(normal);
    }
    if (maximized)
        setWindowState(windowState() | Qt::WindowMaximized);

    m_propertyWidth = placement->propertyWidth;
    m_propertyHeight = placement->propertyHeight;
    ApplyPropertySize();
}

void CMainFrame::ApplyPropertySize()
{
    if (m_propertyWidth >= 0)
        m_splitter->setSizes(CFramePlacementRules::SizesGivingFirst(PaneSpace(m_splitter), m_propertyWidth));
    if (m_propertyHeight >= 0)
        m_propertySplitter->setSizes(
            CFramePlacementRules::SizesGivingSecond(PaneSpace(m_propertySplitter), m_propertyHeight));
}

CFramePlacement CMainFrame::CurrentPlacement() const
{
    CFramePlacement p;
    const Qt::WindowStates state = windowState();
    p.iconic = state.testFlag(Qt::WindowMinimized);
    p.maximized = state.testFlag(Qt::WindowMaximized);
    const QRect normal = (p.maximized || p.iconic || state.testFlag(Qt::WindowFullScreen)) && normalGeometry().isValid()
                             ? normalGeometry()
                             : geometry();
    p.SetNormalRect(normal);
    p.propertyWidth = m_splitter->sizes().value(0);
    p.propertyHeight = m_propertySplitter->sizes().value(1);
    return p;
}

void CMainFrame::SavePlacement()
{
    CurrentPlacement().Save(m_app.Profile());
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // After the window changed size the property side gets its size back and
    // the canvas takes the rest.
    if (watched == m_splitter && event->type() == QEvent::Resize && m_propertyWidth > 0)
        ApplyPropertySize();
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::OnTrackTimer()
{
    if (m_splitterTouched) {
        m_splitterTouched = false;
        m_propertyWidth = m_splitter->sizes().value(0);
        m_propertyHeight = m_propertySplitter->sizes().value(1);
    }
    // Windows (canvas hover effects) need to know when the pointer leaves
    // every window of the program, which no single window can tell.
    const bool over = QApplication::widgetAt(QCursor::pos()) != nullptr;
    if (over != m_pointerOver) {
        m_pointerOver = over;
        CWindowNotice::CPointerOverApp notice(over);
        CWindowBroadcast::SendToDescendants(this, notice);
    }
}

// ---- closing, drops, commands ------------------------------------------------------

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    SavePlacement();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Files dropped beside the canvas are taken and ignored: the canvas
    // takes the drops it can use itself.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
}

bool CMainFrame::OnCommand(int id)
{
    switch (id) {
    case ID_APP_EXIT:
        close();
        return true;
    case ID_VIEW_TOOLBAR:
        if (QToolBar* toolbar = CMainMenu::Toolbar(*this))
            toolbar->setVisible(!toolbar->isVisible());
        return true;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(!statusBar()->isVisible());
        return true;
    default:
        return false;
    }
}

bool CMainFrame::UpdateCommandUI(int id, CCmdUI& ui)
{
    switch (id) {
    case ID_APP_EXIT:
        ui.Enable(true);
        return true;
    case ID_VIEW_TOOLBAR: {
        const QToolBar* toolbar = CMainMenu::Toolbar(*this);
        ui.Enable(toolbar != nullptr);
        ui.SetCheck(toolbar && !toolbar->isHidden() ? 1 : 0);
        return true;
    }
    case ID_VIEW_STATUS_BAR:
        ui.Enable(true);
        ui.SetCheck(statusBar()->isHidden() ? 0 : 1);
        return true;
    default:
        return false;
    }
}
