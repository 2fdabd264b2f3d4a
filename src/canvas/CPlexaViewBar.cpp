/*
 * Builds the view's top bar: an editable zoom box with preset values, a spin control, zoom
 * buttons, a background list with checker samples, and a rotation field paired with a scroll bar.
 * User actions become signals (zoomChosen, zoomCommand, backgroundChosen, rotationStepped), while
 * SetZoomValue and SetSelection let the owner show values without emitting them. m_internalUpdate
 * is a nesting counter raised around changes the code makes itself, and the scroll bar's handler
 * ignores changes made while it is above zero. Rotation is sent as a step from the last angle
 * shown, not as an absolute angle.
 */
#include "CPlexaViewBar.h"

#include "canvas/CViewBarValues.h"
#include "colour/CCheckerBackground.h"
#include "platform/CCommandIds.h"
#include "platform/CWindowNotice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

namespace {
// Cell size of the checker samples in the background list, in pixels.
constexpr int kPresetSampleCell = 4;
// Characters of a preset name the background list makes room for; longer
// names (they come from the settings) are cut with an ellipsis rather than
// widening the bar past its window, and shown whole as the entry's tip.
constexpr int kBackgroundNameChars = 8;
} // namespace

CZoomSpin::CZoomSpin(QWidget* parent) : QAbstractSpinBox(parent)
{
    setObjectName(QStringLiteral("zoomSpin"));
    // Read-only and narrow; stepBy is overridden to emit the step count instead of changing a
    // value of its own.
    setReadOnly(true);
    setFixedWidth(18);
}

void CZoomSpin::stepBy(int steps)
{
    Q_EMIT stepped(steps);
}

CPlexaViewBar::CPlexaViewBar(std::shared_ptr<CCheckerBackground> background, QWidget* parent)
    : QWidget(parent), m_background(std::move(background))
{
    setObjectName(QStringLiteral("CPlexaViewBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);

    layout->addWidget(new QLabel(QStringLiteral("表示"), this));
    m_zoomCombo = new QComboBox(this);
    m_zoomCombo->setObjectName(QStringLiteral("zoomCombo"));
    m_zoomCombo->setEditable(true);
    // NoInsert keeps typed zooms out of the preset list.
    m_zoomCombo->setInsertPolicy(QComboBox::NoInsert);
    m_zoomCombo->addItems({QStringLiteral("12.5"), QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100"),
                           QStringLiteral("200"), QStringLiteral("400"), QStringLiteral("800")});
    m_zoomCombo->setMinimumContentsLength(10);
    layout->addWidget(m_zoomCombo);
    m_zoomSpin = new CZoomSpin(this);
    layout->addWidget(m_zoomSpin);
    layout->addWidget(new QLabel(QStringLiteral("%"), this));
    // The zoom commands of the View menu, one click away.
    const auto addZoomButton = [this, layout](const QString& name, const QString& text, const QString& tip, int id) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(text);
        button->setToolTip(tip);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, id] { Q_EMIT zoomCommand(id); });
        layout->addWidget(button);
        return button;
    };
    addZoomButton(QStringLiteral("fitCanvasButton"), QStringLiteral("全体"),
                  QStringLiteral("キャンバス全体を表示"), CCommandIds::ID_ZOOM_FIT_CANVAS);
    // Only the fit-selection button is kept, since Refresh enables it only while there is a
    // selection.
    m_fitSelectionButton = addZoomButton(QStringLiteral("fitSelectionButton"), QStringLiteral("選択"),
                                         QStringLiteral("選択範囲を表示"), CCommandIds::ID_ZOOM_FIT_SELECTION);
    addZoomButton(QStringLiteral("zoom100Button"), QStringLiteral("100%"), QStringLiteral("100%で表示"),
                  CCommandIds::ID_ZOOM_100);

    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("背景"), this));
    m_backgroundCombo = new QComboBox(this);
    m_backgroundCombo->setObjectName(QStringLiteral("backgroundCombo"));
    // The box is sized from kBackgroundNameChars plus the icon, not from the longest preset name.
    m_backgroundCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_backgroundCombo->setMinimumContentsLength(kBackgroundNameChars);
    layout->addWidget(m_backgroundCombo);

    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("回転"), this));
    m_rotationEdit = new QLineEdit(this);
    m_rotationEdit->setObjectName(QStringLiteral("rotationEdit"));
    m_rotationEdit->setMaximumWidth(80);
    layout->addWidget(m_rotationEdit);
    m_rotationBar = new QScrollBar(Qt::Horizontal, this);
    m_rotationBar->setObjectName(QStringLiteral("rotationBar"));
    // Scroll bar positions map to angles through CViewBarValues, which also sets the range and
    // steps.
    m_rotationBar->setRange(0, CViewBarValues::kRotationRange);
    m_rotationBar->setSingleStep(CViewBarValues::kRotationLineStep);
    m_rotationBar->setPageStep(CViewBarValues::kRotationPageStep);
    // The scroll bar reaches to the bar's right edge.
    layout->addWidget(m_rotationBar, 1);

    // textEdited is not emitted by setEditText, so SetZoomValue does not loop back into ApplyZoom.
    connect(m_zoomCombo->lineEdit(), &QLineEdit::textEdited, this, &CPlexaViewBar::OnZoomTyped);
    // Once typing ends the box shows the zoom in force (a typed value
    // beyond the limits zooms to the limit).
    connect(m_zoomCombo->lineEdit(), &QLineEdit::editingFinished, this, [this] { SetZoomValue(m_zoom); });
    connect(m_zoomCombo, &QComboBox::activated, this, [this](int index) {
        // A picked preset is parsed and shown back in the standard zoom text before it is applied.
        const double zoom = CViewBarValues::ZoomFromText(m_zoomCombo->itemText(index));
        m_zoomCombo->setEditText(CViewBarValues::ZoomText(zoom));
        ApplyZoom(zoom);
    });
    connect(m_zoomSpin, &CZoomSpin::stepped, this, [this](int steps) {
        // The spin steps from m_zoom, the zoom last applied or set, not from the text in the box.
        const double zoom = CViewBarValues::ZoomAfterSpin(m_zoom, steps);
        m_zoomCombo->setEditText(CViewBarValues::ZoomText(zoom));
        ApplyZoom(zoom);
    });
    connect(m_backgroundCombo, &QComboBox::activated, this, [this](int index) {
        // The background object is changed before the signal, so receivers see the new choice.
        m_background->Choose(index);
        Q_EMIT backgroundChosen();
    });
    connect(m_rotationEdit, &QLineEdit::textEdited, this, &CPlexaViewBar::OnRotationTyped);
    connect(m_rotationBar, &QScrollBar::valueChanged, this, &CPlexaViewBar::OnRotationBar);
    // m_tracking is true only while the thumb is held, so steps made by dragging go out with the
    // second rotationStepped argument false; arrow and page steps send true.
    connect(m_rotationBar, &QScrollBar::sliderPressed, this, [this] { m_tracking = true; });
    connect(m_rotationBar, &QScrollBar::sliderReleased, this, [this] { m_tracking = false; });

    // Fills the list and shows the initial m_zoom and the empty-selection state.
    RefillBackgrounds();
    SetZoomValue(m_zoom);
    Refresh();
}

void CPlexaViewBar::SetZoomValue(double zoom)
{
    // Shows a zoom without emitting zoomChosen.
    m_zoom = zoom;
    m_zoomCombo->setEditText(CViewBarValues::ZoomText(zoom));
}

void CPlexaViewBar::ApplyZoom(double zoom)
{
    // m_zoom becomes the base for the next spin step.
    m_zoom = zoom;
    Q_EMIT zoomChosen(zoom);
}

void CPlexaViewBar::OnZoomTyped(const QString& text)
{
    // While typing the text stays as typed; only the value is limited.
    ApplyZoom(CViewBarValues::ZoomFromText(text));
}

void CPlexaViewBar::RefillBackgrounds()
{
    // The counter marks the refill as a change made by the code itself.
    ++m_internalUpdate;
    m_backgroundCombo->clear();
    // Each preset with a sample of its checker beside its name.
    for (const CCheckerPreset& preset : m_background->presets) {
        m_backgroundCombo->addItem(QIcon(QPixmap::fromImage(CCheckerBackground::MakeTile(preset, kPresetSampleCell))),
                                   preset.name);
        m_backgroundCombo->setItemData(m_backgroundCombo->count() - 1, preset.name, Qt::ToolTipRole);
    }
    // Presets are added in order, so the chosen preset's index is also its list position.
    m_backgroundCombo->setCurrentIndex(m_background->chosen);
    --m_internalUpdate;
}

void CPlexaViewBar::SetSelection(bool hasSelection, float rotation)
{
    m_hasSelection = hasSelection;
    m_rotation = rotation;
    Refresh();
}

void CPlexaViewBar::Refresh()
{
    // The counter makes OnRotationBar ignore the setValue below.
    ++m_internalUpdate;
    // Without a selection the field is emptied and disabled, and the scroll bar goes to the
    // position of 0 degrees.
    m_rotationEdit->setText(m_hasSelection ? CViewBarValues::RotationText(m_rotation) : QString());
    m_rotationEdit->setEnabled(m_hasSelection);
    m_rotationBar->setValue(CViewBarValues::RotationToPosition(m_hasSelection ? m_rotation : 0.0f));
    m_rotationBar->setEnabled(m_hasSelection);
    m_fitSelectionButton->setEnabled(m_hasSelection);
    --m_internalUpdate;
}

void CPlexaViewBar::SendRotation(float newValue, bool tracking)
{
    // The step is the difference from the angle shown before; e.g. shown 30, new value 45, a step
    // of 15 is sent and 45 becomes the base.
    const float step = newValue - m_rotation;
    m_rotation = newValue;
    Q_EMIT rotationStepped(step, !tracking);
}

void CPlexaViewBar::OnRotationTyped(const QString& text)
{
    const float value = CViewBarValues::RotationFromText(text);
    // Text that parses to the current angle sends nothing.
    if (value == m_rotation)
        return;
    ++m_internalUpdate;
    // Only the scroll bar is moved; the field keeps the text as typed.
    m_rotationBar->setValue(CViewBarValues::RotationToPosition(value));
    --m_internalUpdate;
    SendRotation(value, false);
}

void CPlexaViewBar::OnRotationBar(int position)
{
    // Ignores positions set by Refresh, OnRotationTyped or a refill.
    if (m_internalUpdate > 0)
        return;
    const float value = CViewBarValues::RotationFromPosition(position);
    if (value == m_rotation)
        return;
    ++m_internalUpdate;
    // setText does not emit textEdited, so this does not re-enter OnRotationTyped.
    m_rotationEdit->setText(CViewBarValues::RotationText(value));
    --m_internalUpdate;
    SendRotation(value, m_tracking);
}

bool CPlexaViewBar::event(QEvent* event)
{
    if (event->type() == CWindowNotice::CBackgroundChanged::kType) {
        // The list is refilled only when the presets changed; the notice from
        // CPlexaView::BroadcastBackground has presetsChanged false and leaves the list as the user
        // set it.
        if (static_cast<CWindowNotice::CBackgroundChanged*>(event)->presetsChanged)
            RefillBackgrounds();
        // The notice is consumed here and not passed to QWidget::event.
        return true;
    }
    return QWidget::event(event);
}
