/*
 * Builds the document's view from a top bar, a right bar and the canvas window, and connects the
 * bars' signals to the canvas (zoom, zoom commands, rotation and scale steps) and the background
 * choice to a broadcast. The canvas reports zoom and selection changes back through the view link,
 * which update the bars. The document calls the view on updates and around item changes, and to
 * save and restore zoom, scroll and bar values. An event filter remembers which watched child last
 * got focus, so focus coming to the view is passed back to it. The view joins the document at the
 * end of construction and leaves it first on destruction.
 */
#include "CPlexaView.h"

#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaViewBar.h"
#include "canvas/CPlexaViewBar2.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "items/CCKind.h"
#include "model/CCData.h"
#include "model/CCSavedViewState.h"
#include "platform/CWindowNotice.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLineEdit>

CPlexaView::CPlexaView(CPlexaDoc& doc, std::shared_ptr<CCheckerBackground> background, double zoomInit,
                       QWidget* parent)
    : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("CPlexaView"));
    setFocusPolicy(Qt::StrongFocus);
    m_topBar = new CPlexaViewBar(background, this);
    m_rightBar = new CPlexaViewBar2(this);
    m_canvas = new CPlexaCtrl(doc, std::move(background), this);
    connect(m_topBar, &CPlexaViewBar::zoomChosen, m_canvas, [this](double zoom) { m_canvas->SetZoomAt(zoom, QPointF(0, 0)); });
    connect(m_topBar, &CPlexaViewBar::zoomCommand, m_canvas, [this](int id) { m_canvas->OnCommand(id); });
    connect(m_topBar, &CPlexaViewBar::rotationStepped, m_canvas, &CPlexaCtrl::RotateSelection);
    connect(m_rightBar, &CPlexaViewBar2::scaleStepped, m_canvas, &CPlexaCtrl::ScaleSelection);
    connect(m_topBar, &CPlexaViewBar::backgroundChosen, this, &CPlexaView::BroadcastBackground);

    // The top bar spans the width; the right bar sits under it at the right
    // edge; the canvas takes the rest.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topBar, 0, 0, 1, 2);
    layout->addWidget(m_canvas, 1, 0);
    layout->addWidget(m_rightBar, 1, 1);
    layout->setRowStretch(1, 1);
    layout->setColumnStretch(0, 1);

    // Both the zoom combo and its line edit are watched, so whichever of them gets focus is
    // remembered.
    for (QWidget* child : {static_cast<QWidget*>(m_canvas), static_cast<QWidget*>(m_topBar->ZoomCombo()),
                           static_cast<QWidget*>(m_topBar->ZoomCombo()->lineEdit()),
                           static_cast<QWidget*>(m_topBar->BackgroundCombo()),
                           static_cast<QWidget*>(m_topBar->RotationEdit()),
                           static_cast<QWidget*>(m_rightBar->ResizeEdit())})
        WatchFocus(child);

    // Initial update: scrolled to the origin at the starting zoom.
    m_topBar->SetZoomValue(zoomInit);
    // The link is set before SetZoomAndScroll and SelectionChanged, so the canvas' reports from
    // them reach this view's bars; AddView comes last, once the view is built.
    m_canvas->SetViewLink(this);
    m_canvas->SetZoomAndScroll(zoomInit, QPoint(0, 0));
    m_canvas->SelectionChanged();
    m_doc.AddView(this);
}

CPlexaView::~CPlexaView()
{
    // The view leaves the document before the canvas link is cleared, so no document notice
    // reaches it during teardown.
    m_doc.RemoveView(this);
    m_canvas->SetViewLink(nullptr);
}

void CPlexaView::WatchFocus(QWidget* child)
{
    if (child)
        child->installEventFilter(this);
}

bool CPlexaView::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus-in is recorded; the event is passed on, not consumed.
    if (event->type() == QEvent::FocusIn)
        m_lastFocused = qobject_cast<QWidget*>(watched);
    return QWidget::eventFilter(watched, event);
}

void CPlexaView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // m_lastFocused is a QPointer, so a child deleted since then reads as null and the canvas gets
    // focus instead.
    if (m_lastFocused)
        m_lastFocused->setFocus(event->reason());
    else
        m_canvas->setFocus(event->reason());
}

void CPlexaView::BroadcastBackground()
{
    // Every window of the main window hears it, this view's own included.
    CWindowNotice::CBackgroundChanged notice(false);
    // Receivers are gathered as QPointers before any event is sent, so a widget deleted while
    // another handles the notice is skipped.
    QList<QPointer<QWidget>> receivers;
    for (QWidget* widget : window()->findChildren<QWidget*>())
        receivers.append(widget);
    for (const QPointer<QWidget>& widget : receivers) {
        if (widget)
            QCoreApplication::sendEvent(widget, &notice);
    }
}

// ---- document notifications and saved states ---------------------------------------------

void CPlexaView::OnDocumentUpdate(int hint)
{
    // The canvas window already repainted what its own gesture changed.
    if (hint & CPlexaCtrl::kHintPaintedByCanvas)
        return;
    // Only the low 16 bits are compared as the hint's kind.
    const int kind = hint & 0xFFFF;
    // Kinds below HintItems refresh the selection state, every kind but HintSelection updates the
    // scroll bars, and the repaint flags are set for HintReplaced (both) and HintItems (the last
    // only).
    if (kind < CPlexaDoc::HintItems)
        m_canvas->SelectionChanged();
    if (kind != CPlexaDoc::HintSelection)
        m_canvas->UpdateScrollBars();   // the canvas may have changed size
    m_canvas->RepaintWindowRect(m_canvas->viewport()->rect(), kind == CPlexaDoc::HintReplaced,
                                kind == CPlexaDoc::HintReplaced || kind == CPlexaDoc::HintItems);
}

void CPlexaView::OnItemsChanging(const std::vector<std::shared_ptr<CCItem>>& items)
{
    // The items' current areas are recorded before they change.
    m_canvas->RecordItemsRect(items);
}

void CPlexaView::OnItemsChanged(const std::vector<std::shared_ptr<CCItem>>& items)
{
    // After the change, cache entries for these items are dropped and their new areas are added to
    // those recorded by OnItemsChanging.
    m_canvas->UncacheItems(items);
    m_canvas->RecordItemsRect(items);
    // A running gesture repaints what its step recorded once the step is
    // done; anything else now.
    if (!m_canvas->Gesture().IsActive())
        m_canvas->RepaintRecorded();
}

bool CPlexaView::ShowsCaretIn(const CCItem& item) const
{
    const CCData& data = *m_doc.GetData();
    // True only when the canvas shows a caret and the one selected index is in range and holds
    // this very object, compared by address.
    return m_canvas->IsCaretShown() && data.selection.size() == 1 && data.selection.front() >= 0
           && data.selection.front() < static_cast<int>(data.items.size())
           && data.items[size_t(data.selection.front())].get() == &item;
}

std::shared_ptr<CCSavedViewState> CPlexaView::SaveViewState()
{
    auto state = std::make_shared<CCSavedPlexaViewState>();
    state->view = this;
    // The zoom is narrowed to float in the saved state.
    state->zoom = static_cast<float>(m_canvas->Zoom());
    state->scrollX = m_canvas->ScrollPos().x();
    state->scrollY = m_canvas->ScrollPos().y();
    state->topBarHasSelection = m_topBar->HasSelection();
    state->rotation = m_topBar->RotationValue();
    state->rightBarHasSelection = m_rightBar->HasSelection();
    state->resizeValue = m_rightBar->ResizeValue();
    return state;
}

void CPlexaView::RestoreViewState(const CCSavedViewState& saved)
{
    // A saved state of another kind is ignored.
    const CCSavedPlexaViewState* state = KindCast<CCSavedPlexaViewState>(&saved);
    if (!state)
        return;
    m_topBar->SetZoomValue(state->zoom);
    m_canvas->SetZoomAndScroll(state->zoom, QPoint(state->scrollX, state->scrollY));
    m_topBar->SetSelection(state->topBarHasSelection, state->rotation);
    m_rightBar->SetState(state->rightBarHasSelection, state->resizeValue);
}

// ---- the canvas' link ------------------------------------------------------------------

void CPlexaView::CanvasZoomChanged(double zoom)
{
    m_topBar->SetZoomValue(zoom);
}

void CPlexaView::CanvasSelectionChanged(bool hasSelection, float commonRotation)
{
    // Both bars follow the selection; the right bar is told only whether one exists.
    m_topBar->SetSelection(hasSelection, commonRotation);
    m_rightBar->SetSelection(hasSelection);
}
