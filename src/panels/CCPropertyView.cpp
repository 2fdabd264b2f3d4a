/*
 * Builds a borderless scroll pane that holds the five property panels in one column and shows only
 * the panel that fits the current items. On every document update, and on every tool change
 * (treated as a selection hint), each panel is asked in turn whether it accepts the items. The
 * last panel that accepts is shown and enabled, and the previous one is hidden and disabled. The
 * shown panel then loads the items. The Set* calls pass their connections on to all five panels.
 * Notifications carrying HintKeepPanel are ignored.
 */
#include "CCPropertyView.h"

#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "panels/CPropertyCanvasDialog.h"
#include "panels/CPropertyClosedShapeDialog.h"
#include "panels/CPropertyImageDialog.h"
#include "panels/CPropertyLineDialog.h"
#include "panels/CPropertyTextDialog.h"

#include <QScrollBar>
#include <QVBoxLayout>

CCPropertyView::CCPropertyView(CPlexaDoc& doc, QWidget* parent) : QScrollArea(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("propertyView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    m_container = new QWidget;
    m_container->setBackgroundRole(QPalette::Button);
    m_container->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(m_container);
    column->setContentsMargins(0, 0, 0, 0);
    // The order matters: with several panels accepting, the last one wins.
    m_panels = {new CPropertyTextDialog(doc, m_container), new CPropertyClosedShapeDialog(doc, m_container),
                new CPropertyLineDialog(doc, m_container), new CPropertyCanvasDialog(doc, m_container),
                new CPropertyImageDialog(doc, m_container)};
    // Each panel starts hidden and disabled. Only OnDocumentUpdate shows a panel, so at most one
    // panel is ever shown and enabled.
    for (CPropertyBaseDialog* panel : m_panels) {
        panel->InstallShortcutFilter();
        column->addWidget(panel);
        panel->hide();
        panel->setEnabled(false);
    }
    // The stretch after the panels keeps the shown panel at the top of the pane, however tall the
    // pane is.
    column->addStretch(1);
    setWidget(m_container);

    connect(&doc, &CPlexaDoc::documentUpdated, this, &CCPropertyView::OnDocumentUpdate);
    // The panel of the armed tool's item gives way when the tool is used up
    // or disarmed (to the canvas panel when nothing is selected).
    connect(&doc, &CPlexaDoc::toolChanged, this, [this] { OnDocumentUpdate(CPlexaDoc::HintSelection); });
    // Chooses and loads the first panel at once, so the pane is filled before the document sends
    // any notification.
    OnDocumentUpdate(CPlexaDoc::HintReplaced);
}

CCPropertyView::~CCPropertyView() = default;

QSize CCPropertyView::LargestPanelSize() const
{
    // A default QSize is invalid, and expandedTo takes the larger value in each dimension. The
    // result can therefore combine the widest panel's width with the tallest panel's height.
    QSize size;
    for (const CPropertyBaseDialog* panel : m_panels)
        size = size.expandedTo(panel->sizeHint());
    return size;
}

QSize CCPropertyView::sizeHint() const
{
    const int bar = verticalScrollBar()->sizeHint().width();
    // Room is left for the scroll bar's width and for the frame on both sides. For example, panels
    // up to 300x500, a 16-wide bar and a frame width of 1 give 318x502.
    return LargestPanelSize() + QSize(bar + 2 * frameWidth(), 2 * frameWidth());
}

void CCPropertyView::SetCanvasWindow(QWidget* canvas)
{
    for (CPropertyBaseDialog* panel : m_panels)
        panel->SetCanvasWindow(canvas);
}

void CCPropertyView::SetColorDialogOpener(CColorDialogOpener* opener)
{
    for (CPropertyBaseDialog* panel : m_panels)
        panel->SetColorDialogOpener(opener);
}

void CCPropertyView::SetCheckerSource(const std::function<CCheckerPreset()>& source)
{
    for (CPropertyBaseDialog* panel : m_panels)
        panel->SetCheckerSource(source);
}

void CCPropertyView::OnDocumentUpdate(int hint)
{
    // The keep bit returns before anything is read, so the shown panel is neither switched nor
    // reloaded.
    if (hint & CPlexaDoc::HintKeepPanel)
        return;
    const CCData& data = *m_doc.GetData();
    const CPropertyBaseDialog::ItemList items = m_doc.GetItemsForPropertyPanels();
    CPropertyBaseDialog* winner = nullptr;
    // Every panel is asked; there is no early exit. For example, if both the text and the canvas
    // panels accept, the canvas panel is the winner.
    for (CPropertyBaseDialog* panel : m_panels) {
        if (panel->AcceptsItems(data, items))
            winner = panel;
    }
    // Panels are switched only when the winner changes. A null winner leaves no panel shown and
    // clears the focus proxy.
    if (winner != m_current) {
        if (m_current) {
            m_current->hide();
            m_current->setEnabled(false);
        }
        m_current = winner;
        if (m_current) {
            m_current->setEnabled(true);
            m_current->show();
        }
        // Focus given to the pane passes on to the shown panel.
        setFocusProxy(m_current);
    }
    // The current panel is reloaded on every update, even when it stays the same, so it always
    // shows the current items.
    if (m_current)
        m_current->LoadFromItems(data, items);
}
