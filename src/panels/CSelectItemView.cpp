/*
 * Builds the item palette: one button per palette entry, grouped under captions, all drawing from
 * one shared SVG renderer that each button crops to its own cell. A click highlights the button,
 * hands the keyboard to the canvas and arms the entry's tool through ArmTool. ArmTool may first
 * ask for a file or grid counts through the injected callbacks, and falls back to plain selection
 * when no item could be built. OnDocumentUpdate keeps the highlight in step with the document's
 * tool on every update or tool change, and Relayout places captions and buttons whenever the view
 * is resized.
 */
#include "CSelectItemView.h"

#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "items/CCItemTypes.h"
#include "model/CCData.h"
#include "model/CCImageItemTools.h"
#include "model/CCItemFactory.h"
#include "panels/CItemPalette.h"
#include "platform/CUserMessage.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace {

constexpr QRgb kFrameColor = 0xFF00FFFF;
const QPoint kMargin(4, 4);

} // namespace

// ---- CItemSelectButton -----------------------------------------------------------

CItemSelectButton::CItemSelectButton(int buttonId, int row, int column, QSvgRenderer* picture, QWidget* parent)
    : QAbstractButton(parent), m_buttonId(buttonId), m_row(row), m_column(column), m_picture(picture)
{
    setObjectName(QString::number(buttonId));
    // Without focus, clicking a button leaves the keyboard with the window that had it, which
    // ChooseButton then moves to the canvas.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

QSize CItemSelectButton::sizeHint() const
{
    return QSize(CItemPalette::kButtonSize, CItemPalette::kButtonSize);
}

void CItemSelectButton::SetHighlighted(bool on)
{
    // Repaints only when the state really changes.
    if (m_highlighted != on) {
        m_highlighted = on;
        update();
    }
}

void CItemSelectButton::paintEvent(QPaintEvent*)
{
    // The picture is vector artwork drawn at the screen's resolution, so it
    // stays sharp on high-density screens.
    QPainter g(this);
    g.fillRect(rect(), Qt::white);
    if (m_picture && m_picture->isValid()) {
        const QRect cell = CItemPalette::PictureCell(m_row, m_column);
        // The renderer is shared by all buttons, so its view box must be set to this button's cell
        // on every paint, right before rendering.
        m_picture->setViewBox(cell);
        // Centers the picture: a button 8 px wider than the picture gets an offset of 4 on each
        // side.
        const int offset = (width() - CItemPalette::kPicture) / 2;
        m_picture->render(&g, QRectF(offset, offset, CItemPalette::kPicture, CItemPalette::kPicture));
    }
    // Highlight wins over hover; with neither, no frame is drawn.
    const int frame = m_highlighted ? 3 : (m_hover ? 1 : 0);
    if (frame > 0) {
        QPen pen{QColor::fromRgba(kFrameColor)};
        pen.setWidth(frame);
        pen.setJoinStyle(Qt::MiterJoin);
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        // Insets the stroke by half its width so it lies wholly inside the button: a 3 px pen on a
        // rect inset by 1.5 covers pixels 0 to 3.
        const qreal half = frame / 2.0;
        g.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
    }
}

void CItemSelectButton::enterEvent(QEnterEvent* event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CItemSelectButton::leaveEvent(QEvent* event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

// ---- CSelectItemView ----------------------------------------------------------------

CSelectItemView::CSelectItemView(CPlexaDoc& doc, QWidget* parent)
    : QScrollArea(parent), m_doc(doc), m_picture(std::make_unique<QSvgRenderer>(QStringLiteral(":/palette/palette.svg")))
{
    setObjectName(QStringLiteral("319"));
    setFrameShape(QFrame::NoFrame);
    m_form = new QWidget;
    m_form->setBackgroundRole(QPalette::Button);
    m_form->setAutoFillBackground(true);
    // Missing artwork: the buttons work without pictures.
    QSvgRenderer* picture = m_picture->isValid() ? m_picture.get() : nullptr;
    // Captions are pushed in group order, which is the index Relayout uses to match them with the
    // layout's caption rects.
    for (const CItemPalette::CGroup& group : CItemPalette::Groups()) {
        auto* caption = new QLabel(group.caption, m_form);
        caption->setObjectName(QString::number(group.captionId));
        m_captions.push_back(caption);
        for (const CItemPalette::CEntry& entry : group.entries) {
            auto* button = new CItemSelectButton(entry.buttonId, entry.row, entry.column, picture, m_form);
            button->setToolTip(entry.tooltip);
            const int id = entry.buttonId;
            connect(button, &QAbstractButton::clicked, this, [this, id] { ChooseButton(id); });
            m_buttons[id] = button;
        }
    }
    setWidget(m_form);
    // Starts with no file dialog, so the picture and project tools stay disabled until one is set.
    SetFileDialog({});
    connect(&doc, &CPlexaDoc::documentUpdated, this, &CSelectItemView::OnDocumentUpdate);
    connect(&doc, &CPlexaDoc::toolChanged, this, [this] { OnDocumentUpdate(CPlexaDoc::HintSelection); });
    // Syncs the highlight with whatever tool the document already has.
    OnDocumentUpdate(CPlexaDoc::HintReplaced);
    Relayout();
}

CSelectItemView::~CSelectItemView() = default;

void CSelectItemView::SetFileDialog(FileDialog dialog)
{
    m_fileDialog = std::move(dialog);
    // Only these two tools depend on the file callback; they are enabled exactly while one is set.
    for (int tool : {int(CCTool::Picture), int(CCTool::Project)}) {
        if (const CItemPalette::CEntry* entry = CItemPalette::FindTool(tool))
            m_buttons[entry->buttonId]->setEnabled(bool(m_fileDialog));
    }
}

CItemSelectButton* CSelectItemView::Button(int buttonId) const
{
    const auto it = m_buttons.find(buttonId);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CSelectItemView::ChooseButton(int buttonId)
{
    const CItemPalette::CEntry* entry = CItemPalette::FindButton(buttonId);
    // An id with no palette entry is ignored.
    if (!entry)
        return;
    Highlight(buttonId);
    if (m_canvas)
        m_canvas->setFocus();
    ArmTool(entry->toolIndex);
}

bool CSelectItemView::ArmTool(int toolIndex)
{
    std::shared_ptr<CCItem> prototype;
    bool armed = true;
    // A negative index skips item creation and selection clearing: it is passed to SetTool
    // unchanged with no prototype.
    if (toolIndex >= 0) {
        if (const std::optional<CCImageItemTools::CFileRequest> request = CCImageItemTools::FileRequestForTool(toolIndex)) {
            CFileDialogDFRequest ask;
            ask.folderKey = request->key;
            ask.save = false;
            ask.defaultExtension = request->defaultExtension;
            ask.filter = request->filter;
            // Without a callback the path is empty, which is treated like a cancelled dialog.
            const QString path = m_fileDialog ? m_fileDialog(ask) : QString();
            if (!path.isEmpty()) {
                QString message;
                prototype = CCImageItemTools::CreateItemForToolFromFile(toolIndex, path, &message);
                // A failed creation shows its message only when one was given; otherwise the tool
                // quietly falls back to selection.
                if (!prototype && !message.isEmpty())
                    CUserMessage::Show(message);
            }
        } else if (toolIndex == CCTool::Grid && m_gridDialog) {
            if (const std::optional<std::pair<int, int>> counts = m_gridDialog())
                prototype = CCItemFactory::CreateGridItem(counts->first, counts->second);
        } else {
            prototype = CCItemFactory::CreateItemForTool(toolIndex);
        }
        // Any branch that produced no item leaves the tool unarmed.
        armed = prototype != nullptr;
    }
    // A tool that places something starts from an empty selection.
    if (toolIndex >= 0 && armed)
        m_doc.GetData()->ClearSelection();
    m_doc.SetTool(armed ? toolIndex : int(CCTool::Select), std::move(prototype));
    m_doc.UpdateAllViews(CPlexaDoc::HintSelection);
    return armed;
}

void CSelectItemView::Highlight(int buttonId)
{
    // Also stops a repeated update from clearing and resetting the same button.
    if (buttonId == m_highlighted)
        return;
    // The value -1 or an unknown id finds no button, so there is nothing to clear or set.
    if (CItemSelectButton* old = Button(m_highlighted))
        old->SetHighlighted(false);
    m_highlighted = buttonId;
    if (CItemSelectButton* now = Button(m_highlighted))
        now->SetHighlighted(true);
}

void CSelectItemView::OnDocumentUpdate(int)
{
    const CItemPalette::CEntry* entry = CItemPalette::FindTool(m_doc.GetToolIndex());
    // A tool with no palette entry clears the highlight.
    Highlight(entry ? entry->buttonId : -1);
}

void CSelectItemView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    Relayout();
}

void CSelectItemView::Relayout()
{
    // Every caption gets the same box: the font's line height plus 2, and the width of the widest
    // caption.
    QSize caption(0, fontMetrics().height() + 2);
    for (const QLabel* label : m_captions)
        caption.setWidth(std::max(caption.width(), label->sizeHint().width()));
    const CItemPalette::CLayout layout = CItemPalette::Arrange(viewport()->width(), kMargin, caption);
    size_t buttonGroup = 0;
    for (const CItemPalette::CGroup& group : CItemPalette::Groups()) {
        // The layout lists captions and buttons in the same group and entry order as
        // CItemPalette::Groups.
        m_captions[buttonGroup]->setGeometry(layout.captions[buttonGroup]);
        for (size_t i = 0; i < group.entries.size(); ++i)
            m_buttons[group.entries[i].buttonId]->setGeometry(layout.buttons[buttonGroup][i]);
        ++buttonGroup;
    }
    // The form is never narrower than the viewport, so its background fills it; its height comes
    // from the layout, so the area scrolls vertically.
    m_form->resize(std::max(layout.extent.width(), viewport()->width()), layout.extent.height());
}
