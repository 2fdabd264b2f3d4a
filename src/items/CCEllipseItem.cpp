/*
 * Builds an ellipse outline as four Bézier elements between the midpoints of the frame's edges,
 * their control values scaled by the half-axes, and keeps the stored lists until the frame size
 * changes.
 */
#include "CCEllipseItem.h"

#include "archive/CArchive.h"

#include <cmath>

CCEllipseItem::CCEllipseItem()
{
    COutline unit;
    // A unit frame gives the stored lists a starting outline before any real frame exists.
    BuildOutline(QRectF(0, 0, 1, 1), unit);
    outlinePoints = unit.points;
    outlineElements = unit.elements;
}

bool CCEllipseItem::BuildOutline(const QRectF& frame, COutline& out) const
{
    if (frame.width() == 0.0 || frame.height() == 0.0)
        return false;
    const double a = frame.width() / 2.0;
    const double b = frame.height() / 2.0;
    const double d2 = a * a + b * b;
    // The usual quarter-circle Bézier constant, about 0.5523.
    const double k = 4.0 / 3.0 * std::tan(M_PI / 8.0);
    const auto f = [](double v) { return static_cast<float>(v); };
    // For a circle (a = b) the values reduce to k / 2 ≈ 0.276 and 1 - k / 2 ≈ 0.724.
    const float across = f(k * a * b / d2);
    // Elements 0 and 2 run from a vertical extreme to a horizontal one,
    // 1 and 3 the other way round.
    const CCOutlineElement even =
        CCOutlineElement::MakeBezier(f(k * a * a / d2), across, f(1.0 - k * b * b / d2), across);
    const CCOutlineElement odd =
        CCOutlineElement::MakeBezier(f(k * b * b / d2), across, f(1.0 - k * a * a / d2), across);
    out.points = {{0.5f, 1.0f}, {0.0f, 0.5f}, {0.5f, 0.0f}, {1.0f, 0.5f}};
    out.elements = {even, odd, even, odd};
    out.controlPoints.clear();
    return true;
}

void CCEllipseItem::SyncStoredOutline()
{
    // The same size keeps the stored lists, so a loaded outline is written back as read.
    if (m_storedWidth == width && m_storedHeight == height)
        return;
    const COutline outline = OutlineFor(GetFrame());
    outlinePoints = outline.points;
    outlineElements = outline.elements;
    controlPoints = outline.controlPoints;
    m_storedWidth = width;
    m_storedHeight = height;
}

void CCEllipseItem::SerializeOwn(CArchive& ar)
{
    CCRectLineItemBase::SerializeOwn(ar);
    // Recording the loaded size stops SyncStoredOutline from replacing the loaded outline until
    // the size changes.
    if (ar.IsLoading()) {
        m_storedWidth = width;
        m_storedHeight = height;
    }
}
