/*
 * A modeless dialog that edits one colour record (m_spec) and the current colour within it: the
 * solid colour or the current gradient stop, held as m_argb and as m_hls. Each control's handler
 * changes that state and calls Commit, which writes the colour back into the record, refreshes
 * every control and reports Changed to the owner. Handlers check m_updateDepth to ignore the
 * signals that a refresh raises. BeginGesture and EndGesture group a run of edits from one control
 * into one undo step. Finish reports Closed once and saves the placement, and the palette cells
 * apply, store and delete entries through the palette host.
 */
#include "CXSelectColorDialog.h"

#include "colour/CCPaletteElementWnd.h"
#include "colour/CColorDialogPlacement.h"
#include "colour/CColorPalette.h"
#include "colour/CColorPaletteHost.h"
#include "colour/CColorPickerCtrl.h"
#include "colour/CColorValues.h"
#include "colour/CGradBarCtrl.h"
#include "colour/CGradientEdit.h"
#include "colour/CLightnessPickerCtrl.h"
#include "colour/CXColorSampleCtrl.h"
#include "platform/CWindowNotice.h"
#include "platform/CProfile.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The alpha byte of an ARGB value.
constexpr quint32 kAlphaMask = 0xFF000000u;

// The colour a palette entry gives where only a solid colour fits.
quint32 SolidColorOf(const CCColorSpec& spec)
{
    // A gradient gives its first stop's colour, or opaque black when it has no stops.
    if (spec.kind == CCColorSpec::LinearGradient)
        return spec.points.isEmpty() ? 0xFF000000u : spec.points.first().color;
    return spec.color;
}

int Channel(quint32 argb, int shift)
{
    // Shift 24 is alpha, 16 red, 8 green and 0 blue.
    return int((argb >> shift) & 0xFF);
}

} // namespace

CXSelectColorDialog::CXSelectColorDialog(CColorPaletteHost& palette, CXColorDialogOwner* owner,
                                         const Options& options, QWidget* parent)
    : QDialog(parent), m_palette(palette), m_owner(owner), m_background(options.background),
      m_codeWord(options.codeWord), m_gradientAllowed(options.gradientAllowed),
      m_showAlphaInHex(options.showAlphaInHex), m_spec(options.spec), m_defined(options.defined)
{
    setObjectName(QStringLiteral("CXSelectColorDialog"));
    setWindowTitle(options.caption.isEmpty() ? QStringLiteral("色の設定") : options.caption);
    setModal(false);
    // Qt deletes the dialog after it closes; by then Finish has already run, so the destructor
    // reports nothing more.
    setAttribute(Qt::WA_DeleteOnClose);

    // What the controls can show: a gradient only where gradients are
    // allowed, and always with a stop to edit.
    if (!m_gradientAllowed && m_spec.kind != CCColorSpec::Solid)
        m_spec = CCColorSpec::SolidColor(SolidColorOf(m_spec));
    // Any kind other than solid or linear gradient becomes opaque grey.
    if (m_spec.kind != CCColorSpec::Solid && m_spec.kind != CCColorSpec::LinearGradient)
        m_spec = CCColorSpec::SolidColor(0xFF808080u);
    if (m_spec.kind == CCColorSpec::LinearGradient && m_spec.points.isEmpty())
        m_spec.points = m_spec.NormalizedStops();

    // Controls must exist before they are filled, and connecting them last keeps the first refresh
    // from reaching any handler.
    BuildControls();
    LoadCurrentFromSpec();
    RefreshControls();
    RefreshPaletteCells();
    ConnectControls();
}

void CXSelectColorDialog::showEvent(QShowEvent* event)
{
    // Placed when first shown: only then is the window's frame known, so
    // that the frame, not only the client area, ends at the main window's
    // right edge.
    if (!m_placedShown) {
        m_placedShown = true;
        PlaceAtRememberedPosition();
    }
    QDialog::showEvent(event);
}

// Finish(false) still saves the placement; after a close, Finish has already run and returns at
// once.
CXSelectColorDialog::~CXSelectColorDialog()
{
    // Deleted by its owner, or with the owner as its parent: the owner knows,
    // and may be half destroyed already, so it hears nothing now.
    Finish(false);
}

// ---- building -----------------------------------------------------------------

void CXSelectColorDialog::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    // The dialog takes the layout's size and cannot be resized, so hiding the gradient row shrinks
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(BuildPaletteFrame());
    m_gradientRow = BuildGradientRow();
    layout->addWidget(m_gradientRow);
    // Without gradients the row is gone and everything below moves up.
    m_gradientRow->setVisible(m_gradientAllowed);
    m_gradientRow->setEnabled(m_gradientAllowed);

    auto* pickers = new QHBoxLayout;
    m_picker = new CColorPickerCtrl(this);
    m_lightness = new CLightnessPickerCtrl(this);
    pickers->addWidget(m_picker);
    pickers->addWidget(m_lightness);
    pickers->addStretch();
    layout->addLayout(pickers);

    auto* opacity = new QHBoxLayout;
    opacity->addWidget(new QLabel(QStringLiteral("不透明度"), this));
    m_opacityBar = new QSlider(Qt::Horizontal, this);
    m_opacityBar->setObjectName(QStringLiteral("opacityBar"));
    m_opacityBar->setRange(0, 255);
    m_opacityBar->setPageStep(16);
    opacity->addWidget(m_opacityBar, 1);
    layout->addLayout(opacity);

    auto* values = new QHBoxLayout;
    m_sample = new CXColorSampleCtrl(this);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setFixedSize(64, 64);
    m_sample->SetCheckerBackground(m_background);
    values->addWidget(m_sample);
    auto* grid = new QGridLayout;
    static const char* const kLabels[FieldCount] = {"A", "R", "G", "B", "H", "S", "L"};
    static const char* const kNames[FieldCount] = {"editA", "editR", "editG", "editB", "editH", "editS", "editL"};
    for (int field = 0; field < FieldCount; ++field) {
        // A, R, G and B fill row 0 and H, S and L fill row 1; each column holds a label and then
        // its edit, so field 5 (S) puts its label in grid column 2 and its edit in column 3.
        const int row = field < FieldH ? 0 : 1;
        const int column = field < FieldH ? field : field - FieldH;
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(kNames[field]));
        edit->setMaxLength(8);
        edit->setFixedWidth(44);
        grid->addWidget(new QLabel(QString::fromLatin1(kLabels[field]), this), row, 2 * column);
        grid->addWidget(edit, row, 2 * column + 1);
        m_edits[field] = edit;
    }
    grid->addWidget(new QLabel(QStringLiteral("16進"), this), 2, 0);
    m_hexEdit = new QLineEdit(this);
    m_hexEdit->setObjectName(QStringLiteral("editHex"));
    m_hexEdit->setMaxLength(16);
    // The hex edit spans grid columns 1–3 under the fields.
    grid->addWidget(m_hexEdit, 2, 1, 1, 3);
    values->addLayout(grid, 1);
    layout->addLayout(values);
}

QWidget* CXSelectColorDialog::BuildGradientRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_kindCombo = new QComboBox(row);
    m_kindCombo->setObjectName(QStringLiteral("kindCombo"));
    m_kindCombo->addItems({QStringLiteral("単色"), QStringLiteral("グラデーション")});
    m_gradBar = new CGradBarCtrl(row);
    m_gradBar->setMinimumWidth(160);
    m_gradBar->setFixedHeight(28);
    layout->addWidget(m_kindCombo, 0, 0);
    layout->addWidget(m_gradBar, 0, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("方向"), row), 1, 0);
    m_directionEdit = new QLineEdit(row);
    m_directionEdit->setObjectName(QStringLiteral("directionEdit"));
    m_directionEdit->setFixedWidth(64);
    auto* direction = new QHBoxLayout;
    direction->addWidget(m_directionEdit);
    m_directionBar = new QScrollBar(Qt::Horizontal, row);
    m_directionBar->setObjectName(QStringLiteral("directionBar"));
    m_directionBar->setRange(0, CColorValues::kDirectionRange);
    m_directionBar->setSingleStep(CColorValues::kDirectionLineStep);
    m_directionBar->setPageStep(CColorValues::kDirectionPageStep);
    direction->addWidget(m_directionBar, 1);
    layout->addLayout(direction, 1, 1, 1, 3);
    layout->setColumnStretch(1, 1);
    return row;
}

QWidget* CXSelectColorDialog::BuildPaletteFrame()
{
    m_paletteFrame = new QFrame(this);
    m_paletteFrame->setObjectName(QStringLiteral("paletteFrame"));
    // Cells of 16 × 14 pixels one pixel apart.
    m_paletteFrame->setFixedSize(CPaletteCellLayout::kColumns * 17 - 1, CPaletteCellLayout::kRows * 15 - 1);
    for (int i = 0; i < CColorPalette::kCells; ++i) {
        auto* cell = new CCPaletteElementWnd(i, m_paletteFrame);
        cell->SetCheckerBackground(m_background);
        connect(cell, &CCPaletteElementWnd::cellEvent, this, &CXSelectColorDialog::OnPaletteCell);
        m_cells[size_t(i)] = cell;
    }
    // Lets eventFilter lay out the cells again whenever the frame is resized.
    m_paletteFrame->installEventFilter(this);
    LayoutPaletteCells();
    return m_paletteFrame;
}

void CXSelectColorDialog::LayoutPaletteCells()
{
    for (CCPaletteElementWnd* cell : m_cells)
        cell->setGeometry(CPaletteCellLayout::CellRect(cell->Index(), m_paletteFrame->contentsRect().size()));
}

void CXSelectColorDialog::ConnectControls()
{
    for (int field = 0; field < FieldCount; ++field) {
        connect(m_edits[field], &QLineEdit::textEdited, this,
                [this, field](const QString& text) { OnFieldEdited(Field(field), text); });
        // Return or focus loss ends the field's gesture.
        connect(m_edits[field], &QLineEdit::editingFinished, this, &CXSelectColorDialog::OnEditLeft);
    }
    connect(m_hexEdit, &QLineEdit::textEdited, this, &CXSelectColorDialog::OnHexEdited);
    connect(m_hexEdit, &QLineEdit::editingFinished, this, &CXSelectColorDialog::OnEditLeft);
    connect(m_picker, &CColorPickerCtrl::picked, this, &CXSelectColorDialog::OnColorPicked);
    connect(m_picker, &CColorPickerCtrl::released, this, &CXSelectColorDialog::EndGesture);
    connect(m_lightness, &CLightnessPickerCtrl::picked, this, &CXSelectColorDialog::OnLightnessPicked);
    connect(m_lightness, &CLightnessPickerCtrl::released, this, &CXSelectColorDialog::EndGesture);
    // valueChanged also fires on the setValue in RefreshControls; OnOpacity drops those through
    // m_updateDepth.
    connect(m_opacityBar, &QSlider::valueChanged, this, &CXSelectColorDialog::OnOpacity);
    connect(m_opacityBar, &QSlider::sliderReleased, this, &CXSelectColorDialog::EndGesture);
    // activated fires only on a user choice, not on setCurrentIndex.
    connect(m_kindCombo, &QComboBox::activated, this, &CXSelectColorDialog::OnKindChosen);
    connect(m_directionEdit, &QLineEdit::textEdited, this, &CXSelectColorDialog::OnDirectionTyped);
    connect(m_directionEdit, &QLineEdit::editingFinished, this, &CXSelectColorDialog::OnEditLeft);
    connect(m_directionBar, &QScrollBar::valueChanged, this, &CXSelectColorDialog::OnDirectionBar);
    connect(m_directionBar, &QScrollBar::sliderReleased, this, &CXSelectColorDialog::EndGesture);
    connect(m_gradBar, &CGradBarCtrl::stopPressed, this, &CXSelectColorDialog::OnStopPressed);
    // Each drag opens a gesture for the bar and allows one copy of the stop (see OnStopDragged).
    connect(m_gradBar, &CGradBarCtrl::dragStarted, this, [this] {
        BeginGesture(m_gradBar);
        m_dragCopied = false;
    });
    connect(m_gradBar, &CGradBarCtrl::stopDragged, this, &CXSelectColorDialog::OnStopDragged);
    connect(m_gradBar, &CGradBarCtrl::dragEnded, this, &CXSelectColorDialog::EndGesture);
    connect(m_gradBar, &CGradBarCtrl::barClicked, this, &CXSelectColorDialog::OnBarClicked);
    connect(m_gradBar, &CGradBarCtrl::stopRemoveRequested, this, &CXSelectColorDialog::OnStopRemove);
    connect(m_gradBar, &CGradBarCtrl::statusText, this, &CXSelectColorDialog::statusText);
}

void CXSelectColorDialog::PlaceAtRememberedPosition()
{
    // The size the dialog will show with (styles and fonts applied), so that
    // its right edge lands where it should.
    ensurePolished();
    // Styles, layout and adjustSize are applied first, so frameGeometry has its final size when it
    // is read.
    layout()->activate();
    adjustSize();
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    // Without a parent window, the dialog stays where the window system puts it.
    if (!main)
        return;
    // The main window's client area in global coordinates.
    const QRect client(main->mapToGlobal(QPoint(0, 0)), main->size());
    move(CColorDialogPlacement::Load(CProfile()).Place(main->pos(), client, frameGeometry().size()));
}

CCPaletteElementWnd* CXSelectColorDialog::PaletteCell(int index) const
{
    // An out-of-range index gives nullptr.
    return index >= 0 && index < int(m_cells.size()) ? m_cells[size_t(index)] : nullptr;
}

// ---- state and controls -----------------------------------------------------------

void CXSelectColorDialog::LoadCurrentFromSpec()
{
    if (m_spec.kind == CCColorSpec::LinearGradient) {
        // Clamps the current stop into the stop list: with 3 stops, index 5 becomes 2; with none
        // it becomes 0 and the colour falls back to opaque black.
        m_currentStop = std::clamp(m_currentStop, 0, std::max(0, int(m_spec.points.size()) - 1));
        m_argb = m_spec.points.isEmpty() ? 0xFF000000u : m_spec.points[m_currentStop].color;
    } else {
        m_currentStop = 0;
        m_argb = m_spec.color;
    }
    // HLS comes from the RGB part only; alpha has no HLS field.
    m_hls = CHlsColor::FromRgb(Channel(m_argb, 16), Channel(m_argb, 8), Channel(m_argb, 0));
}

void CXSelectColorDialog::StoreCurrentIntoSpec()
{
    if (m_spec.kind == CCColorSpec::LinearGradient) {
        // An out-of-range current stop leaves the record unchanged.
        if (m_currentStop >= 0 && m_currentStop < m_spec.points.size())
            m_spec.points[m_currentStop].color = m_argb;
    } else {
        m_spec.color = m_argb;
    }
}

void CXSelectColorDialog::SetCurrentRgb(quint32 rgb)
{
    // Keeps the opacity: HLS conversions give alpha 0, so only the RGB bits are replaced.
    m_argb = (m_argb & kAlphaMask) | (rgb & 0xFFFFFFu);
}

void CXSelectColorDialog::RefreshControls(QWidget* skip)
{
    // The anchor works with m_updateDepth, the value the handlers test to ignore the signals that
    // the setText and setValue calls below raise.
    CInternalUpdateAnchor anchor(m_updateDepth);
    const int values[FieldCount] = {Channel(m_argb, 24), Channel(m_argb, 16), Channel(m_argb, 8), Channel(m_argb, 0),
                                    m_hls.h, m_hls.s, m_hls.l};
    for (int field = 0; field < FieldCount; ++field) {
        // The control being typed in is skipped, so its partial text and cursor stay as they are.
        if (m_edits[field] != skip)
            m_edits[field]->setText(m_defined ? QString::number(values[field]) : QString());
    }
    if (m_hexEdit != skip)
        m_hexEdit->setText(m_defined ? CColorValues::FormatHex(m_argb, m_showAlphaInHex) : QString());
    m_opacityBar->setValue(Channel(m_argb, 24));
    m_picker->SetMarker(m_hls.h, m_hls.s);
    m_lightness->SetHueSaturation(m_hls.h, m_hls.s);
    m_lightness->SetMarker(m_hls.l);
    m_sample->SetSpec(m_spec);
    m_sample->SetEmpty(!m_defined);

    const bool gradient = m_spec.kind == CCColorSpec::LinearGradient;
    // −1 shows no kind while the value is undefined.
    m_kindCombo->setCurrentIndex(m_defined ? (gradient ? 1 : 0) : -1);
    m_gradBar->setEnabled(gradient);
    // A solid colour leaves the bar with an empty record.
    m_gradBar->SetSpec(gradient ? m_spec : CCColorSpec());
    m_gradBar->SetCurrentStop(m_currentStop);
    m_directionEdit->setEnabled(gradient);
    m_directionBar->setEnabled(gradient);
    if (m_directionEdit != skip)
        m_directionEdit->setText(gradient ? CColorValues::DirectionText(m_spec.angle) : QString());
    m_directionBar->setValue(CColorValues::DirectionToPosition(gradient ? m_spec.angle : 0.0f));
}

// ---- reports ----------------------------------------------------------------------

void CXSelectColorDialog::Commit(int change, QObject* source, QWidget* skip)
{
    // Any edit makes the value defined.
    m_defined = true;
    StoreCurrentIntoSpec();
    RefreshControls(skip);
    // Runs before the duplicate check, so changing to another control closes the previous gesture
    // even when nothing else changes.
    BeginGesture(source);
    // A value equal to the last report (retyping the same number) sends nothing and opens no
    // gesture.
    if (m_lastSent && *m_lastSent == m_spec)
        return;
    m_lastSent = m_spec;
    // A gesture opens only when a Changed report was sent, so GestureEnded always follows a
    // Changed.
    m_gestureOpen = true;
    Notify({CXColorDialogNotice::Changed, change, m_spec, m_codeWord});
}

void CXSelectColorDialog::BeginGesture(QObject* source)
{
    // An edit through another control is another step for the owner.
    if (m_gestureOpen && source != m_gestureSource)
        EndGesture();
    m_gestureSource = source;
}

void CXSelectColorDialog::EndGesture()
{
    m_gestureSource = nullptr;
    if (!m_gestureOpen)
        return;
    m_gestureOpen = false;
    Notify({CXColorDialogNotice::GestureEnded, CXColorDialogNotice::Structural, m_spec, m_codeWord});
}

void CXSelectColorDialog::Notify(const CXColorDialogNotice& notice)
{
    // Without an owner, reports are dropped.
    if (m_owner)
        m_owner->OnColorDialogNotify(*this, notice);
}

void CXSelectColorDialog::Finish(bool report)
{
    // Runs once: a close and then the destructor both call it.
    if (m_finished)
        return;
    m_finished = true;
    if (report) {
        // An open gesture is ended before Closed, so the owner gets GestureEnded and then Closed.
        EndGesture();
        Notify({CXColorDialogNotice::Closed, CXColorDialogNotice::Structural, CCColorSpec(), m_codeWord});
    }
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    // The position is saved as an offset from the main window's position, and not while that
    // window is minimised.
    if (main && !main->isMinimized()) {
        CProfile profile;
        CColorDialogPlacement{true, pos() - main->pos()}.Save(profile);
    }
}

void CXSelectColorDialog::closeEvent(QCloseEvent* event)
{
    // Closing always succeeds: the base would route it through reject(),
    // which closes again, and the nested close would leave the dialog open
    // (and stop the application from quitting).
    Finish(true);
    // Accepting lets the close complete.
    event->accept();
}

void CXSelectColorDialog::reject()
{
    // Escape closes the dialog as its close box does (it has no Cancel:
    // every edit was applied when it was made).
    close();
}

bool CXSelectColorDialog::event(QEvent* event)
{
    if (event->type() == CWindowNotice::CPaletteChanged::kType) {
        // The palette changed: the cells reload their entries before the signal goes out.
        RefreshPaletteCells();
        Q_EMIT paletteRefreshed();
        return true;
    }
    return QDialog::event(event);
}

bool CXSelectColorDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Cells follow a resize of the frame; the event still goes on to the base.
    if (watched == m_paletteFrame && event->type() == QEvent::Resize)
        LayoutPaletteCells();
    return QDialog::eventFilter(watched, event);
}

// ---- edits --------------------------------------------------------------------------

void CXSelectColorDialog::OnFieldEdited(Field field, const QString& text)
{
    // Ignores text set by RefreshControls.
    if (m_updateDepth > 0)
        return;
    QLineEdit* edit = m_edits[field];
    if (field <= FieldB) {
        const int value = CColorValues::ParseClamped(text, 0, 255);
        // Fields 0–3 are A, R, G and B: G (2) gives shift 8, and the mask clears bits 8–15 before
        // the new value goes in.
        const int shift = 24 - 8 * field;
        m_argb = (m_argb & ~(0xFFu << shift)) | (quint32(value) << shift);
        // An alpha edit leaves hue, saturation and lightness unchanged.
        if (field != FieldA)
            m_hls = CHlsColor::FromRgb(Channel(m_argb, 16), Channel(m_argb, 8), Channel(m_argb, 0));
    } else {
        // Hue stops at 239 because 240 wraps to 0; S and L go up to 240.
        const int high = field == FieldH ? CHlsColor::kHlsMax - 1 : CHlsColor::kHlsMax;
        const int value = CColorValues::ParseClamped(text, 0, high);
        (field == FieldH ? m_hls.h : field == FieldS ? m_hls.s : m_hls.l) = value;
        SetCurrentRgb(m_hls.ToRgb());
    }
    // The edit is both source and skip, so its text stays as typed until OnEditLeft shows the
    // value taken.
    Commit(CXColorDialogNotice::ColorValue, edit, edit);
}

void CXSelectColorDialog::OnHexEdited(const QString& text)
{
    if (m_updateDepth > 0)
        return;
    const std::optional<quint32> argb = CColorValues::ParseHex(text);
    // Incomplete or invalid hex text sends nothing and keeps the last value.
    if (!argb)
        return;
    m_argb = *argb;
    m_hls = CHlsColor::FromRgb(Channel(m_argb, 16), Channel(m_argb, 8), Channel(m_argb, 0));
    Commit(CXColorDialogNotice::ColorValue, m_hexEdit, m_hexEdit);
}

void CXSelectColorDialog::OnEditLeft()
{
    // The text shows the value taken (an out-of-range entry its clamped value).
    RefreshControls();
    EndGesture();
}

void CXSelectColorDialog::OnColorPicked(int hue, int saturation)
{
    m_hls.h = hue;
    m_hls.s = saturation;
    SetCurrentRgb(m_hls.ToRgb());
    // No control is skipped, so the fields follow the picker.
    Commit(CXColorDialogNotice::ColorValue, m_picker);
}

void CXSelectColorDialog::OnLightnessPicked(int lightness)
{
    m_hls.l = lightness;
    SetCurrentRgb(m_hls.ToRgb());
    Commit(CXColorDialogNotice::ColorValue, m_lightness);
}

void CXSelectColorDialog::OnOpacity(int alpha)
{
    if (m_updateDepth > 0)
        return;
    // Replaces only the alpha byte.
    m_argb = (m_argb & 0xFFFFFFu) | (quint32(alpha) << 24);
    Commit(CXColorDialogNotice::ColorValue, m_opacityBar);
    // A key or page step is a gesture of its own; a drag ends on release.
    if (!m_opacityBar->isSliderDown())
        EndGesture();
}

void CXSelectColorDialog::OnKindChosen(int index)
{
    if (m_updateDepth > 0 || index < 0)
        return;
    const bool gradient = index == 1;
    // Choosing the same kind while the value is defined does nothing; while it is undefined, the
    // conversion still supplies the default stops or colour.
    if (gradient == (m_spec.kind == CCColorSpec::LinearGradient) && m_defined)
        return;
    m_spec = gradient ? CGradientEdit::ToGradient(m_spec, m_defined) : CGradientEdit::ToSolid(m_spec, m_defined);
    m_defined = true;
    // After a conversion, the first stop is current.
    m_currentStop = 0;
    LoadCurrentFromSpec();
    Commit(CXColorDialogNotice::Structural, m_kindCombo);
    // A kind change is an undo step of its own.
    EndGesture();
}

void CXSelectColorDialog::OnDirectionTyped(const QString& text)
{
    // Direction edits apply only to gradients.
    if (m_updateDepth > 0 || m_spec.kind != CCColorSpec::LinearGradient)
        return;
    m_spec.angle = CColorValues::DirectionFromText(text);
    Commit(CXColorDialogNotice::DirectionChanged, m_directionEdit, m_directionEdit);
}

void CXSelectColorDialog::OnDirectionBar(int position)
{
    if (m_updateDepth > 0 || m_spec.kind != CCColorSpec::LinearGradient)
        return;
    const float angle = CColorValues::DirectionFromPosition(position);
    // A position that maps to the current angle sends no report.
    if (angle == m_spec.angle)
        return;
    m_spec.angle = angle;
    Commit(CXColorDialogNotice::DirectionChanged, m_directionBar);
    if (!m_directionBar->isSliderDown())
        EndGesture();
}

void CXSelectColorDialog::OnStopPressed(int index)
{
    // An index outside the stop list is ignored.
    if (index < 0 || index >= m_spec.points.size())
        return;
    m_currentStop = index;
    LoadCurrentFromSpec();
    // Only selects the stop: no Commit and no report.
    RefreshControls();
}

void CXSelectColorDialog::OnStopDragged(bool copy, double percent)
{
    if (m_spec.kind != CCColorSpec::LinearGradient)
        return;
    // Percent becomes a 0–1 position: 37.5 gives 0.375.
    const float position = float(percent / 100.0);
    // The first copy event inserts the copy and makes it current; later events in the same drag
    // move that copy.
    if (copy && !m_dragCopied) {
        m_currentStop = CGradientEdit::CopyStop(m_spec, m_currentStop, position);
        m_dragCopied = true;
    } else {
        m_currentStop = CGradientEdit::MoveStop(m_spec, m_currentStop, position);
    }
    LoadCurrentFromSpec();
    Commit(CXColorDialogNotice::StopMoved, m_gradBar);
}

void CXSelectColorDialog::OnBarClicked(double percent, quint32 color)
{
    if (m_spec.kind != CCColorSpec::LinearGradient)
        return;
    // The new stop takes the colour the bar passed in and becomes current.
    m_currentStop = CGradientEdit::AddStop(m_spec, float(percent / 100.0), color);
    LoadCurrentFromSpec();
    Commit(CXColorDialogNotice::Structural, m_gradBar);
    EndGesture();
}

void CXSelectColorDialog::OnStopRemove(int index)
{
    // RemoveStop refuses the last stop, so nothing changes then.
    if (m_spec.kind != CCColorSpec::LinearGradient || !CGradientEdit::RemoveStop(m_spec, index))
        return;
    // Keeps the same stop current: with current 2, removing 1 gives 1; with current 3 of 4 stops,
    // removing 3 gives 2; removing the current stop in the middle keeps the index, which now holds
    // the next stop.
    if (m_currentStop > index || m_currentStop >= m_spec.points.size())
        --m_currentStop;
    LoadCurrentFromSpec();
    Commit(CXColorDialogNotice::Structural, m_gradBar);
    EndGesture();
}

// ---- palette --------------------------------------------------------------------------

void CXSelectColorDialog::RefreshPaletteCells()
{
    const CColorPalette& palette = m_palette.Palette();
    for (CCPaletteElementWnd* cell : m_cells) {
        // An empty cell (At gives null) shows as empty.
        if (const CCColorSpec* entry = palette.At(cell->Index()))
            cell->SetSpec(*entry);
        else
            cell->SetEmpty(true);
    }
}

void CXSelectColorDialog::OnPaletteCell(int cellId, int event)
{
    // Cell ids start at kFirstId, so this gives the cell index.
    const int cell = cellId - CCPaletteElementWnd::kFirstId;
    switch (event) {
    case CCPaletteElementWnd::LeftDown:
        m_pressedCell = cell;
        break;
    case CCPaletteElementWnd::LeftUp:
        // A click applies the entry only when the press and the release were on the same cell.
        if (m_pressedCell == cell)
            ApplyPaletteCell(cell);
        m_pressedCell = -1;
        break;
    case CCPaletteElementWnd::RightUp: {
        // The menu is deleted when exec has returned.
        std::unique_ptr<QMenu> menu(BuildPaletteMenu(cell, this));
        // Null when the menu was dismissed.
        if (QAction* chosen = menu->exec(QCursor::pos()))
            RunPaletteCommand(chosen->data().toInt(), cell);
        break;
    }
    default:
        break;
    }
}

void CXSelectColorDialog::ApplyPaletteCell(int cell)
{
    const CCColorSpec* entry = m_palette.Palette().At(cell);
    if (!entry)
        return;
    if (m_gradientAllowed) {
        m_spec = *entry;
        // Normalised as in the constructor, so a gradient has a stop to edit.
        if (m_spec.kind == CCColorSpec::LinearGradient && m_spec.points.isEmpty())
            m_spec.points = m_spec.NormalizedStops();
    } else {
        // Without gradients, a gradient entry gives only its first stop's colour.
        m_spec = CCColorSpec::SolidColor(SolidColorOf(*entry));
    }
    m_currentStop = 0;
    LoadCurrentFromSpec();
    Commit(CXColorDialogNotice::Structural, m_paletteFrame);
    EndGesture();
}

QMenu* CXSelectColorDialog::BuildPaletteMenu(int cell, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const auto add = [this, menu, cell](int command, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setData(command);
        // The enabled state is computed when the menu is built; RunPaletteCommand checks it again.
        action->setEnabled(IsPaletteCommandEnabled(command, cell));
    };
    // The commands for the current stop and for the whole gradient are offered only where
    // gradients are allowed.
    add(ID_PALETTE_TO_CURRENT, QStringLiteral("パレット ➡ 現在の色"));
    if (m_gradientAllowed)
        add(ID_PALETTE_TO_STOP_SOLID, QStringLiteral("パレット ➡ 現在のポイントの単色"));
    menu->addSeparator();
    if (m_gradientAllowed) {
        add(ID_GRADIENT_TO_PALETTE, QStringLiteral("現在のグラデーション ➡ パレット"));
        add(ID_CURRENT_COLOR_TO_PALETTE, QStringLiteral("現在のポイントの単色 ➡ パレット"));
    } else {
        add(ID_CURRENT_COLOR_TO_PALETTE, QStringLiteral("現在の色 ➡ パレット"));
    }
    menu->addSeparator();
    add(ID_DELETE_PALETTE_ENTRY, QStringLiteral("パレットを削除"));
    return menu;
}

bool CXSelectColorDialog::IsPaletteCommandEnabled(int command, int cell) const
{
    const CColorPalette& palette = m_palette.Palette();
    const CCColorSpec* entry = palette.At(cell);
    const bool gradient = m_defined && m_spec.kind == CCColorSpec::LinearGradient;
    // A store lands in the cell, or appended after the last entry.
    const bool storable = cell >= 0 && cell < CColorPalette::kCells && (entry || palette.entries.size() < CColorPalette::kCells);
    switch (command) {
    case ID_PALETTE_TO_CURRENT:
        return entry != nullptr;
    case ID_PALETTE_TO_STOP_SOLID:
        return entry != nullptr && gradient;
    case ID_GRADIENT_TO_PALETTE:
        // Disabled when the cell already holds this exact gradient.
        return storable && gradient && !(entry && *entry == m_spec);
    case ID_CURRENT_COLOR_TO_PALETTE:
        // Compared as a solid record of the current colour, alpha included.
        return storable && m_defined && !(entry && *entry == CCColorSpec::SolidColor(m_argb));
    case ID_DELETE_PALETTE_ENTRY:
        return entry != nullptr;
    default:
        return false;
    }
}

void CXSelectColorDialog::RunPaletteCommand(int command, int cell)
{
    // Checked again, so no command runs in a state where it is disabled.
    if (!IsPaletteCommandEnabled(command, cell))
        return;
    CColorPalette& palette = m_palette.Palette();
    switch (command) {
    case ID_PALETTE_TO_CURRENT:
        ApplyPaletteCell(cell);
        return;
    case ID_PALETTE_TO_STOP_SOLID:
        // The entry's colour (a gradient's first stop) becomes the current colour or stop, alpha
        // included.
        m_argb = SolidColorOf(*palette.At(cell));
        m_hls = CHlsColor::FromRgb(Channel(m_argb, 16), Channel(m_argb, 8), Channel(m_argb, 0));
        Commit(CXColorDialogNotice::ColorValue, m_paletteFrame);
        EndGesture();
        return;
    case ID_GRADIENT_TO_PALETTE:
        // The host is told only when StoreAt reports that it stored the value.
        if (palette.StoreAt(cell, m_spec))
            m_palette.PaletteEdited();
        return;
    case ID_CURRENT_COLOR_TO_PALETTE:
        if (palette.StoreAt(cell, CCColorSpec::SolidColor(m_argb)))
            m_palette.PaletteEdited();
        return;
    case ID_DELETE_PALETTE_ENTRY:
        if (palette.RemoveAt(cell))
            m_palette.PaletteEdited();
        return;
    default:
        return;
    }
}
