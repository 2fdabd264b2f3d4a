/*
 * Draws the gradient bar and its stop markers and turns mouse and key input into signals for the
 * dialog, which makes the edits. SetSpec stores the spec and re-renders a one-row image of the
 * gradient; paint stretches that row over a checker and adds the markers. A small state machine
 * (None, Pressed, Dragging) tells a click on a marker from a drag, and Ctrl switches between copy
 * and move during one. Geometry is rebuilt from the current widget size on each use, so the
 * rendered bar, the markers and the hit tests agree.
 */
#include "CGradBarCtrl.h"

#include "colour/CCheckerBackground.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

CGradBarCtrl::CGradBarCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("gradBar"));
    // Mouse tracking delivers moves with no button held, which drive hover and the status text.
    setMouseTracking(true);
    // Click focus lets the widget receive Ctrl key events once a stop is pressed.
    setFocusPolicy(Qt::ClickFocus);
    // At the minimum height the bar is 11 pixels tall above the markers.
    setMinimumHeight(CGradBarGeometry::kMarkerHeight + 12);
}

void CGradBarCtrl::SetSpec(const CCColorSpec& spec)
{
    m_spec = spec;
    RenderBar();
    update();
}

void CGradBarCtrl::SetCurrentStop(int index)
{
    m_current = index;
    update();
}

void CGradBarCtrl::RenderBar()
{
    const CGradBarGeometry geometry = Geometry();
    // One pixel high: the gradient varies only along x, and paint stretches this row to the bar's
    // height.
    m_bar = QImage(geometry.Width(), 1, QImage::Format_ARGB32);
    m_bar.fill(Qt::transparent);
    // The stops as they lie along the bar, whatever the gradient's direction:
    // stop position p at column p · (width − 1), as the markers are placed.
    QPainter painter(&m_bar);
    // Source mode stores the brush's alpha as it is instead of blending it over the transparent
    // fill, so ColorAt reads the gradient's own ARGB.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // The gradient runs horizontally through pixel centres from 0.5 to width − 0.5, whatever the
    // spec's angle; other kinds fill with their solid brush.
    const QBrush brush = m_spec.kind == CCColorSpec::LinearGradient
        ? m_spec.CreateBrush(CCColorSpec::CGradientGeometry{QPointF(0.5, 0.5), QPointF(geometry.Width() - 0.5, 0.5),
                                                            m_spec.NormalizedStops()})
        : m_spec.CreateSolidBrush();
    painter.fillRect(m_bar.rect(), brush);
}

quint32 CGradBarCtrl::ColorAt(int x) const
{
    const int column = x - Geometry().Left();
    // Columns count from the bar's left edge; outside it, or before the first render, opaque black
    // is returned.
    if (m_bar.isNull() || column < 0 || column >= m_bar.width())
        return 0xFF000000u;
    return m_bar.pixel(column, 0);
}

void CGradBarCtrl::paintEvent(QPaintEvent*)
{
    const CGradBarGeometry geometry = Geometry();
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect bar(geometry.Left(), 0, geometry.Width(), geometry.BarHeight());
    // The checker shows through the transparent parts of the gradient.
    painter.fillRect(bar, QBrush(CCheckerBackground::MakeTile(
                              {QString(), QColor(0xCC, 0xCC, 0xCC), QColor(0xFF, 0xFF, 0xFF)}, 4)));
    painter.drawImage(bar, m_bar);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(bar.adjusted(0, 0, -1, -1));

    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_spec.points.size(); ++i) {
        // The half-pixel shift puts the antialiased marker on pixel centres.
        const double x = geometry.XOf(m_spec.points[i].position) + 0.5;
        const double top = geometry.BarHeight() + 0.5;
        const QPointF marker[] = {{x, top},
                                  {x + CGradBarGeometry::kMarkerHalfWidth, top + CGradBarGeometry::kMarkerHeight - 1},
                                  {x - CGradBarGeometry::kMarkerHalfWidth, top + CGradBarGeometry::kMarkerHeight - 1}};
        // Each marker shows its stop's colour forced opaque.
        painter.setBrush(QColor::fromRgba(m_spec.points[i].color | 0xFF000000u));
        const bool current = i == m_current;
        // Current stop: 2-pixel highlight pen; hovered: text colour; all others: the mid colour.
        painter.setPen(QPen(current ? palette().color(QPalette::Highlight)
                                    : i == m_hot ? palette().color(QPalette::WindowText) : palette().color(QPalette::Mid),
                            current ? 2.0 : 1.0));
        painter.drawPolygon(marker, 3);
    }
}

void CGradBarCtrl::resizeEvent(QResizeEvent*)
{
    RenderBar();
}

void CGradBarCtrl::SetCopy(bool copy)
{
    if (m_copy == copy)
        return;
    m_copy = copy;
    // The cursor changes only once a drag has begun; while Pressed it keeps the hover cursor.
    if (m_state == DragState::Dragging)
        setCursor(copy ? Qt::DragCopyCursor : Qt::SizeHorCursor);
}

void CGradBarCtrl::UpdateCursor(int x, int y)
{
    const CGradBarGeometry geometry = Geometry();
    const int hot = geometry.StopAt(m_spec, x, y);
    if (hot != m_hot) {
        m_hot = hot;
        update();
    }
    setCursor(hot >= 0 ? Qt::SizeHorCursor : Qt::CrossCursor);
    const double percent = geometry.PercentAt(x);
    const quint32 color = ColorAt(x);
    Q_EMIT statusText(QString::asprintf("%.2f%%  ARGB=%d,%d,%d,%d", percent, int(color >> 24), int((color >> 16) & 0xFF),
                                        int((color >> 8) & 0xFF), int(color & 0xFF)));
}

void CGradBarCtrl::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const CGradBarGeometry geometry = Geometry();
    const int stop = geometry.StopAt(m_spec, point.x(), point.y());
    // A right press on a marker only asks for removal and never starts a drag.
    if (event->button() == Qt::RightButton) {
        if (stop >= 0)
            Q_EMIT stopRemoveRequested(stop);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (stop >= 0) {
        m_state = DragState::Pressed;
        m_pressX = point.x();
        // Ctrl held at the press starts in copy mode; later moves and key events may change it.
        m_copy = (event->modifiers() & Qt::ControlModifier) != 0;
        Q_EMIT stopPressed(stop);
    } else if (point.x() >= geometry.Left() && point.x() < geometry.Left() + geometry.Width()) {
        Q_EMIT barClicked(geometry.PercentAt(point.x()), ColorAt(point.x()));
    }
}

void CGradBarCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_state == DragState::None) {
        UpdateCursor(point.x(), point.y());
        return;
    }
    // Ctrl is read on every move, so copy mode follows the modifier even without key events.
    SetCopy((event->modifiers() & Qt::ControlModifier) != 0);
    if (m_state == DragState::Pressed) {
        // Below the threshold the press only selects the stop; nothing is dragged.
        if (!CGradBarGeometry::PassesDragThreshold(m_pressX, point.x()))
            return;
        m_state = DragState::Dragging;
        setCursor(m_copy ? Qt::DragCopyCursor : Qt::SizeHorCursor);
        Q_EMIT dragStarted();
    }
    const double percent = Geometry().PercentAt(point.x());
    Q_EMIT statusText(QString::asprintf("%.2f%%", percent));
    // Every move past the threshold reports the position; the dialog does the move or copy.
    Q_EMIT stopDragged(m_copy, percent);
}

void CGradBarCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_state == DragState::None)
        return;
    const bool dragged = m_state == DragState::Dragging;
    // The state is reset before UpdateCursor, so the cursor and hover follow the idle rules again.
    m_state = DragState::None;
    m_copy = false;
    UpdateCursor(event->position().toPoint().x(), event->position().toPoint().y());
    // A press that never passed the threshold gets no dragEnded, just as it got no dragStarted.
    if (dragged)
        Q_EMIT dragEnded();
}

void CGradBarCtrl::CancelDrag()
{
    // Like a release but without a pointer position, so hover and the cursor stay as they are.
    const bool dragged = m_state == DragState::Dragging;
    m_state = DragState::None;
    m_copy = false;
    if (dragged)
        Q_EMIT dragEnded();
}

void CGradBarCtrl::hideEvent(QHideEvent* event)
{
    CancelDrag();
    QWidget::hideEvent(event);
}

void CGradBarCtrl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        CancelDrag();
    QWidget::changeEvent(event);
}

void CGradBarCtrl::keyPressEvent(QKeyEvent* event)
{
    // Key events arrive only with focus, which the click gave at the press.
    if (event->key() == Qt::Key_Control && m_state != DragState::None)
        SetCopy(true);
    QWidget::keyPressEvent(event);
}

void CGradBarCtrl::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Control && m_state != DragState::None)
        SetCopy(false);
    QWidget::keyReleaseEvent(event);
}

void CGradBarCtrl::leaveEvent(QEvent*)
{
    // Clears hover on leave and repaints only when a marker was hot.
    if (m_hot >= 0) {
        m_hot = -1;
        update();
    }
}
