/*
 * Small widgets shared by the panels: a check box whose clicks only toggle between checked and
 * unchecked, a column of two arrow buttons that emit steps, a combo box listing one sample line
 * per dash style, and a swatch that paints a colour over a checker background. Each stands alone;
 * the panels connect to their signals or call their setters.
 */
#include "CPanelControls.h"

#include "colour/CCheckerBackground.h"
#include "items/CCStylePen.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

CTriStateCheck::CTriStateCheck(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    setTristate(true);
}

void CTriStateCheck::nextCheckState()
{
    // A click goes from Checked to Unchecked and from any other state, partially checked included,
    // to Checked, so the partial state is reached only through code.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

CPanelSpin::CPanelSpin(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto make = [this, column](Qt::ArrowType arrow, int delta) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        // Holding a button emits repeatedly; NoFocus leaves keyboard focus in the edit being
        // stepped.
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, delta] { Q_EMIT stepped(delta); });
        column->addWidget(button);
        return button;
    };
    // The up button emits stepped(1), the down button stepped(-1).
    m_up = make(Qt::UpArrow, 1);
    m_down = make(Qt::DownArrow, -1);
}

CDashStyleCombo::CDashStyleCombo(QWidget* parent) : QComboBox(parent)
{
    const QSize sample(64, 10);
    setIconSize(sample);
    for (int style = 0; style < kStyleCount; ++style) {
        // Drawn at twice the icon size with a device pixel ratio of 2 so the line stays sharp on
        // high-density screens; the item index equals the style number.
        QPixmap picture(sample * 2);
        picture.setDevicePixelRatio(2.0);
        picture.fill(Qt::white);
        QPainter g(&picture);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(CCStylePen::Make(0xFF000000u, 2.0f, style, false));
        g.drawLine(QPointF(2, sample.height() / 2.0), QPointF(sample.width() - 2, sample.height() / 2.0));
        g.end();
        addItem(QIcon(picture), QString());
    }
}

CColorSample::CColorSample(std::function<CCheckerPreset()> checker, QWidget* parent)
    : QWidget(parent), m_checker(std::move(checker))
{
    setMinimumSize(sizeHint());
}

void CColorSample::SetColor(const CCColorSpec& color, bool valid)
{
    m_color = color;
    m_valid = valid;
    update();
}

void CColorSample::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    // Shrunk by one pixel so the border drawn last stays inside the widget.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    // A supplied callback chooses the checker preset; without one, the current preset of a new
    // CCheckerBackground is used.
    const CCheckerPreset preset = m_checker ? m_checker() : CCheckerBackground().Current();
    g.fillRect(box, QBrush(CCheckerBackground::MakeTile(preset, 4)));
    // An invalid colour, or a gradient with no stops, leaves only the checker showing.
    if (m_valid) {
        if (m_color.kind == CCColorSpec::Solid) {
            g.fillRect(box, QColor::fromRgba(m_color.color));
        } else if (m_color.kind == CCColorSpec::LinearGradient && !m_color.points.isEmpty()) {
            QLinearGradient gradient(box.topLeft(), box.topRight());
            for (const CCColorSpec::CGradPoint& stop : m_color.points)
                gradient.setColorAt(qBound(0.0, double(stop.position), 1.0), QColor::fromRgba(stop.color));
            g.fillRect(box, gradient);
        }
    }
    // The border follows the enabled state, using the disabled window text colour when the swatch
    // is disabled.
    g.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    g.drawRect(box);
}
