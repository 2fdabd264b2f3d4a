/*
 * Page-setup dialog that edits the shared CPrintPageSettings in place and shows the layout they
 * give. Each control change writes its field, then Recompute lays the pages out again with
 * CPrintPageLayout::Compute and refreshes the unprintable-strip labels, the page count, the page
 * chooser, the print button and the preview. FillControls sets the controls from the settings with
 * m_updating raised, so those writes do not come back as edits. Every way of closing saves the
 * settings and the window's placement to the profile, and the first show restores the stored
 * placement.
 */
#include "CPrintPageSetupDialog.h"

#include "model/CCData.h"
#include "output/CPrintPageSettings.h"
#include "platform/CProfile.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// The profile section for the dialog's stored window placement.
const QString kPlacementSection = QStringLiteral("PageDialog");

// Text typed into a margin or percent box as a number; what is not one counts as 0.
float ParseDecimal(const QString& text)
{
    bool ok = false;
    // Surrounding blanks are ignored: " 12.5 " gives 12.5, and "abc" or an empty box gives 0.
    const double value = text.trimmed().toDouble(&ok);
    return ok ? float(value) : 0.0f;
}

// A page count typed into a fit box; anything but a positive number is 0.
qint32 ParseCount(const QString& text)
{
    bool ok = false;
    // "3" gives 3; "0", "-2", "2.5" and "" all give 0.
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

QString Decimal(float value)
{
    // Two decimals, as the boxes show them: 12.5 is shown as "12.50".
    return QString::asprintf("%.2f", double(value));
}

// The preview control: it paints whatever its owner paints.
class CPreviewPane : public QWidget
{
public:
    using Painter = std::function<void(QPainter&, const QRect&)>;
    // The painting is handed in as a function, so the pane holds no state of the dialog; the
    // minimum size keeps the sheet visible when the dialog is small.
    CPreviewPane(Painter paint, QWidget* parent) : QWidget(parent), m_paint(std::move(paint))
    {
        setMinimumSize(160, 160);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        // The whole pane is passed, and the owner chooses where inside it the sheet goes.
        m_paint(g, rect());
    }

private:
    Painter m_paint;
};

QLineEdit* NewEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // A narrow box, enough for the margins, the percent and the page counts.
    edit->setMaximumWidth(72);
    return edit;
}

} // namespace

// ---- placement -------------------------------------------------------------------

std::optional<CPageDialogPlacement> CPageDialogPlacement::Load(const CProfile& profile)
{
    // Nothing is returned until a placement has been saved once, since Save always writes
    // "Initialized" as 1.
    if (profile.GetInt(kPlacementSection, QStringLiteral("Initialized"), 0) == 0)
        return std::nullopt;
    const int left = profile.GetInt(kPlacementSection, QStringLiteral("Left"), 0);
    const int top = profile.GetInt(kPlacementSection, QStringLiteral("Top"), 0);
    const int right = profile.GetInt(kPlacementSection, QStringLiteral("Right"), 0);
    const int bottom = profile.GetInt(kPlacementSection, QStringLiteral("Bottom"), 0);
    // Widths from any pair of stored ints: kept in 64 bits until checked.
    const qint64 width = qint64(right) - left;
    const qint64 height = qint64(bottom) - top;
    // A stored Left 100 and Right 50 gives width −50 and no placement; Left −2147483648 and Right
    // 2147483647 gives a width over QWIDGETSIZE_MAX, which is also refused.
    if (width <= 0 || height <= 0 || width > QWIDGETSIZE_MAX || height > QWIDGETSIZE_MAX)
        return std::nullopt;
    CPageDialogPlacement p;
    p.normal = QRect(left, top, int(width), int(height));
    // Only the value 1 counts as maximized.
    p.maximized = profile.GetInt(kPlacementSection, QStringLiteral("Maximized"), 0) == 1;
    return p;
}

void CPageDialogPlacement::Save(CProfile& profile) const
{
    profile.WriteInt(kPlacementSection, QStringLiteral("Initialized"), 1);
    profile.WriteInt(kPlacementSection, QStringLiteral("Left"), normal.left());
    profile.WriteInt(kPlacementSection, QStringLiteral("Top"), normal.top());
    // Right and bottom are stored as edges: a rect at (10, 20) of 300×200 stores Right 310 and
    // Bottom 220, and Load subtracts them back.
    profile.WriteInt(kPlacementSection, QStringLiteral("Right"), normal.left() + normal.width());
    profile.WriteInt(kPlacementSection, QStringLiteral("Bottom"), normal.top() + normal.height());
    profile.WriteInt(kPlacementSection, QStringLiteral("Maximized"), maximized ? 1 : 0);
}

// ---- dialog ----------------------------------------------------------------------

CPrintPageSetupDialog::CPrintPageSetupDialog(const CPrintDeviceMetrics& paper, const CCData& drawing,
                                             CPrintPageSettings& settings, CProfile& profile, QWidget* parent)
    : QDialog(parent), m_paper(paper), m_drawing(drawing), m_settings(settings), m_profile(profile)
{
    setObjectName(QStringLiteral("CPrintPageSetupDialog"));
    setWindowTitle(QStringLiteral("印刷　ページ設定（このウィンドウはサイズ変更できます）"));
    setSizeGripEnabled(true);
    // The controls are built before they are filled, and both run before the size is taken, so
    // sizeHint covers every control.
    BuildControls();
    FillControls();
    // The first size is the smallest: the right-hand column needs all of it.
    const QSize initial = sizeHint().expandedTo(QSize(720, 480));
    resize(initial);
    setMinimumSize(initial);
}

// Lays out the page chooser and preview on the left, the setting groups and buttons on the right,
// and connects each control to the settings field it edits.
void CPrintPageSetupDialog::BuildControls()
{
    // Left: the page chooser with the count, the preview below.
    m_pageCombo = new QComboBox(this);
    m_pageCombo->setObjectName(QStringLiteral("pageCombo"));
    // Editable without insertion: a typed page number picks the preview page and never adds an
    // entry.
    m_pageCombo->setEditable(true);
    m_pageCombo->setInsertPolicy(QComboBox::NoInsert);
    m_pageCombo->setMinimumContentsLength(5);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("pageCountLabel"));
    m_preview = new CPreviewPane([this](QPainter& g, const QRect& area) { PaintPreview(g, area); }, this);
    m_preview->setObjectName(QStringLiteral("preview"));

    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(QStringLiteral("ページ"), this));
    pageRow->addWidget(m_pageCombo);
    pageRow->addWidget(m_pageCount, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(pageRow);
    left->addWidget(m_preview, 1);

    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("separator"));
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);

    // Right: margins, centring, scale, the note and the three buttons.
    auto* marginBox = new QGroupBox(QStringLiteral("余白 mm"), this);
    auto* marginGrid = new QGridLayout(marginBox);
    const QString marginNames[4] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"),
                                    QStringLiteral("下")};
    // The order left, top, right, bottom matches the margin fields written in the change handlers
    // and read in FillControls and Recompute.
    const char* objectNames[4] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = NewEdit(QString::fromLatin1(objectNames[i]), marginBox);
        m_unprintable[i] = new QLabel(marginBox);
        // The label beside each margin shows the printer's unprintable strip on that side.
        m_unprintable[i]->setObjectName(QString::fromLatin1(objectNames[i]) + QStringLiteral("Limit"));
        marginGrid->addWidget(new QLabel(marginNames[i], marginBox), i, 0);
        marginGrid->addWidget(m_margins[i], i, 1);
        marginGrid->addWidget(m_unprintable[i], i, 2);
    }

    auto* centerBox = new QGroupBox(QStringLiteral("中央揃え"), this);
    auto* centerLayout = new QVBoxLayout(centerBox);
    m_centerH = new QCheckBox(QStringLiteral("水平方向"), centerBox);
    m_centerH->setObjectName(QStringLiteral("centerHorizontally"));
    m_centerV = new QCheckBox(QStringLiteral("垂直方向"), centerBox);
    m_centerV->setObjectName(QStringLiteral("centerVertically"));
    centerLayout->addWidget(m_centerH);
    centerLayout->addWidget(m_centerV);

    auto* scaleBox = new QGroupBox(QStringLiteral("拡大縮小"), this);
    auto* scaleGrid = new QGridLayout(scaleBox);
    m_scaleRadio = new QRadioButton(QStringLiteral("調整"), scaleBox);
    m_scaleRadio->setObjectName(QStringLiteral("scaleRadio"));
    m_scaleEdit = NewEdit(QStringLiteral("scaleEdit"), scaleBox);
    m_onePage = new QCheckBox(QStringLiteral("1ページに収める"), scaleBox);
    m_onePage->setObjectName(QStringLiteral("onePage"));
    m_fitRadio = new QRadioButton(QStringLiteral("合わせる"), scaleBox);
    m_fitRadio->setObjectName(QStringLiteral("fitRadio"));
    m_pagesX = NewEdit(QStringLiteral("pagesX"), scaleBox);
    m_pagesY = NewEdit(QStringLiteral("pagesY"), scaleBox);
    // The group makes the two radios exclusive, so checking one unchecks the other.
    auto* radios = new QButtonGroup(this);
    radios->addButton(m_scaleRadio);
    radios->addButton(m_fitRadio);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(m_scaleRadio);
    scaleRow->addWidget(m_scaleEdit);
    scaleRow->addWidget(new QLabel(QStringLiteral("%"), scaleBox));
    scaleRow->addStretch(1);
    auto* fitRow = new QHBoxLayout;
    fitRow->addWidget(m_fitRadio);
    fitRow->addWidget(m_pagesX);
    fitRow->addWidget(new QLabel(QStringLiteral("x"), scaleBox));
    fitRow->addWidget(m_pagesY);
    fitRow->addWidget(new QLabel(QStringLiteral("ページ"), scaleBox));
    fitRow->addStretch(1);
    scaleGrid->addLayout(scaleRow, 0, 0);
    scaleGrid->addWidget(m_onePage, 1, 0);
    scaleGrid->addLayout(fitRow, 2, 0);

    auto* note = new QLabel(QStringLiteral("用紙サイズと縦/横は前ページの\n[プロパティ] ボタンで設定してください。"), this);
    note->setObjectName(QStringLiteral("paperNote"));

    m_printButton = new QPushButton(QStringLiteral("印刷"), this);
    m_printButton->setObjectName(QStringLiteral("printButton"));
    // Enter in a box presses Print.
    m_printButton->setDefault(true);
    auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    auto* backButton = new QPushButton(QStringLiteral("<< 戻る"), this);
    backButton->setObjectName(QStringLiteral("backButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backButton);
    buttons->addStretch(1);
    buttons->addWidget(m_printButton);
    buttons->addWidget(closeButton);

    auto* right = new QVBoxLayout;
    right->addWidget(marginBox);
    right->addWidget(centerBox);
    right->addWidget(scaleBox);
    right->addWidget(note);
    right->addStretch(1);
    right->addLayout(buttons);

    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addWidget(separator);
    top->addLayout(right, 0);

    // Every change is stored at once and lays the pages out again.
    for (int i = 0; i < 4; ++i) {
        // `i` is copied into each lambda, so each box writes its own margin field.
        connect(m_margins[i], &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (m_updating)
                return;
            float* fields[4] = {&m_settings.left, &m_settings.top, &m_settings.right, &m_settings.bottom};
            *fields[i] = ParseDecimal(text);
            Recompute();
        });
    }
    connect(m_scaleEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_updating)
            return;
        m_settings.scale = ParseDecimal(text);
        Recompute();
    });
    connect(m_pagesX, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_updating)
            return;
        m_settings.pagesX = ParseCount(text);
        Recompute();
    });
    connect(m_pagesY, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_updating)
            return;
        m_settings.pagesY = ParseCount(text);
        Recompute();
    });
    // One helper links each check box to a bool member of CPrintPageSettings through a pointer to
    // that member.
    const auto onCheck = [this](bool CPrintPageSettings::*field, QCheckBox* box) {
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (m_updating)
                return;
            m_settings.*field = on;
            Recompute();
        });
    };
    onCheck(&CPrintPageSettings::centerHorizontally, m_centerH);
    onCheck(&CPrintPageSettings::centerVertically, m_centerV);
    onCheck(&CPrintPageSettings::onePage, m_onePage);
    // Checking either radio toggles this one, so one handler covers both; scale and one-page work
    // only without fit, the page counts only with it.
    connect(m_fitRadio, &QRadioButton::toggled, this, [this] {
        if (m_updating)
            return;
        m_settings.fitToPages = m_fitRadio->isChecked();
        UpdateEnabling();
        Recompute();
    });
    // Picking a page only repaints the preview; the layout stays as it is.
    connect(m_pageCombo, &QComboBox::currentTextChanged, m_preview, qOverload<>(&QWidget::update));

    connect(m_printButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(closeButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Back closes with kBack, which the caller takes as a request to show its print dialog again.
    connect(backButton, &QPushButton::clicked, this, [this] { done(kBack); });
}

// Raises m_updating while setting the controls, then runs the enabling and the layout once for all
// fields.
void CPrintPageSetupDialog::FillControls()
{
    m_updating = true;
    const float margins[4] = {m_settings.left, m_settings.top, m_settings.right, m_settings.bottom};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setText(Decimal(margins[i]));
    m_centerH->setChecked(m_settings.centerHorizontally);
    m_centerV->setChecked(m_settings.centerVertically);
    m_scaleRadio->setChecked(!m_settings.fitToPages);
    m_fitRadio->setChecked(m_settings.fitToPages);
    m_scaleEdit->setText(Decimal(m_settings.scale));
    m_onePage->setChecked(m_settings.onePage);
    m_pagesX->setText(QString::number(m_settings.pagesX));
    m_pagesY->setText(QString::number(m_settings.pagesY));
    // Lowered before Recompute, so later typing is written to the settings again.
    m_updating = false;
    UpdateEnabling();
    Recompute();
}

// The controls of the scale mode not in use are greyed but keep their values.
void CPrintPageSetupDialog::UpdateEnabling()
{
    const bool fit = m_settings.fitToPages;
    m_scaleEdit->setEnabled(!fit);
    m_onePage->setEnabled(!fit);
    m_pagesX->setEnabled(fit);
    m_pagesY->setEnabled(fit);
}

// Lays the pages out with the current settings and brings every derived control in line; an
// invalid layout disables Print.
void CPrintPageSetupDialog::Recompute()
{
    m_layout = CPrintPageLayout::Compute(m_paper, m_settings, m_drawing.width, m_drawing.height);
    const QMarginsF limits = m_layout.UnprintableMm();
    const double values[4] = {limits.left(), limits.top(), limits.right(), limits.bottom()};
    for (int i = 0; i < 4; ++i)
        m_unprintable[i]->setText(QString::asprintf("(%.2f", values[i]) + QStringLiteral("～)"));
    m_pageCount->setText(m_layout.PageCountLabel());
    RefillPageCombo();
    m_printButton->setEnabled(m_layout.IsValid());
    m_preview->update();
}

// The chooser is rebuilt for the new page count but keeps a typed page that still exists: "3" with
// 5 pages stays 3, while "3" with 2 pages, or text that is not a number, becomes "1".
void CPrintPageSetupDialog::RefillPageCombo()
{
    bool typed = false;
    const int wanted = m_pageCombo->currentText().trimmed().toInt(&typed);
    const int pages = m_layout.IsValid() ? m_layout.PageCount() : 0;
    // Blocked while refilling, so clear and addItems do not repaint the preview at every step;
    // Recompute repaints it once.
    const QSignalBlocker quiet(m_pageCombo);
    m_pageCombo->clear();
    QStringList entries;
    entries.reserve(pages);
    for (int page = 1; page <= pages; ++page)
        entries.append(QString::number(page));
    m_pageCombo->addItems(entries);
    if (typed && wanted >= 1 && wanted <= pages)
        m_pageCombo->setCurrentIndex(wanted - 1);
    else
        m_pageCombo->setEditText(QStringLiteral("1"));
}

int CPrintPageSetupDialog::PreviewPage() const
{
    bool ok = false;
    const int page = m_pageCombo->currentText().trimmed().toInt(&ok);
    // 0 means no page to show: text that is not a number, an invalid layout, or a page outside 1 …
    // PageCount.
    return ok && m_layout.IsValid() && page >= 1 && page <= m_layout.PageCount() ? page : 0;
}

void CPrintPageSetupDialog::PaintPreview(QPainter& g, const QRect& area) const
{
    g.fillRect(area, palette().color(QPalette::Button));
    const int page = PreviewPage();
    // With no page or no paper size the pane stays an empty button-coloured area.
    if (page == 0 || m_paper.paperWidth <= 0 || m_paper.paperHeight <= 0)
        return;
    // The sheet as large as the pane allows; its device pixels map onto it.
    const double s = std::min(double(area.width()) / m_paper.paperWidth, double(area.height()) / m_paper.paperHeight);
    const QSizeF sheet(m_paper.paperWidth * s, m_paper.paperHeight * s);
    const QRectF paper(area.left() + (area.width() - sheet.width()) / 2,
                       area.top() + (area.height() - sheet.height()) / 2, sheet.width(), sheet.height());
    g.fillRect(paper, Qt::white);
    g.save();
    // After translate and scale, the layout draws in device pixels of the paper, as it would on
    // the printer.
    g.translate(paper.topLeft());
    g.scale(s, s);
    m_layout.DrawPrintPage(g, m_drawing, page);
    g.restore();
}

void CPrintPageSetupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The stored placement applies only at the first show, so a later show does not undo the
    // user's moves.
    if (m_placementApplied)
        return;
    m_placementApplied = true;
    const std::optional<CPageDialogPlacement> placement = CPageDialogPlacement::Load(m_profile);
    if (!placement)
        return;
    // A place on a screen that is no longer there keeps only the size.
    bool onScreen = false;
    // Any overlap with a screen's available area counts as on screen.
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(placement->normal);
    if (onScreen)
        setGeometry(placement->normal);
    else
        resize(placement->normal.size());
    if (placement->maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Print, Close and Back all pass through here, so the settings and placement are saved whichever
// button ends the dialog.
void CPrintPageSetupDialog::done(int result)
{
    m_settings.Save(m_profile);
    CPageDialogPlacement placement;
    placement.maximized = isMaximized();
    // When maximized, the normal geometry is stored, so the next open restores to the size it had
    // before maximizing.
    placement.normal = placement.maximized ? normalGeometry() : geometry();
    placement.Save(m_profile);
    QDialog::done(result);
}
