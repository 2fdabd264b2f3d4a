/*
 * Keeps the connection target the canvas highlights and draws it. Show stores a new target only
 * when it differs, so callers repaint only on a real change. CanvasRect gives the area to
 * invalidate, and Paint draws inside it from the same target. Both look the item up by index on
 * each call, so an index that no longer exists draws and covers nothing.
 */
#include "CConnectionMarks.h"

#include "items/CCItemList.h"
#include "items/CDrawResources.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The marks are a little smaller than handles; the highlighted one is a
// handle's size.
constexpr double kMarkSize = 7.0;
const QColor kHighlight(0, 120, 215);

bool SameTarget(const std::optional<CCGlueLinks::CConnectionTarget>& a,
                const std::optional<CCGlueLinks::CConnectionTarget>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // The frame is compared too, so a target on the same item whose frame moved counts as new and
    // is repainted.
    return a->index == b->index && a->glue == b->glue && a->frame.rect == b->frame.rect
           && a->frame.pivot == b->frame.pivot && a->frame.degrees == b->frame.degrees;
}

const CCItem* ItemOf(const CCItemList& data, const CCGlueLinks::CConnectionTarget& target)
{
    // An index outside the list answers null, and each caller then draws or covers nothing.
    return target.index >= 0 && target.index < static_cast<int>(data.items.size())
               ? data.items[size_t(target.index)].get()
               : nullptr;
}

} // namespace

bool CConnectionMarks::Show(const std::optional<CCGlueLinks::CConnectionTarget>& target)
{
    if (SameTarget(m_target, target))
        return false;
    m_target = target;
    return true;
}

QRectF CConnectionMarks::CanvasRect(const CCItemList& data, double zoom) const
{
    const CCItem* item = m_target ? ItemOf(data, *m_target) : nullptr;
    if (!item)
        return QRectF();
    QRectF rect = item->GetConnectionOutline().boundingRect();
    // The eight frame points may lie outside the outline's bounds, so each one is merged in.
    for (int point = CCConnectionPoint::First; point <= CCConnectionPoint::Last; ++point) {
        const QPointF p = m_target->frame.Point(point);
        rect = rect.united(QRectF(p, p));
    }
    // The marks have window-pixel sizes, so the margin is turned into canvas units. For example, a
    // handle size of 9 at 50 % gives (9 + 4) / 0.5 = 26. A zoom of 0 or less counts as 100 %.
    const double margin = (CDrawResources::Get().handleSize + 4.0) / (zoom > 0.0 ? zoom / 100.0 : 1.0);
    return rect.adjusted(-margin, -margin, margin, margin);
}

void CConnectionMarks::Paint(QPainter& g, const CCItemList& data, double zoom) const
{
    const CCItem* item = m_target ? ItemOf(data, *m_target) : nullptr;
    if (!item)
        return;
    const CDrawResources& res = CDrawResources::Get();
    const double s = zoom > 0.0 ? zoom / 100.0 : 1.0;
    const QTransform toWindow = QTransform::fromScale(s, s);
    const std::optional<CCGlue>& glue = m_target->glue;
    g.save();
    if (glue && glue->point == CCConnectionPoint::Outline) {
        g.setBrush(Qt::NoBrush);
        g.setPen(QPen(kHighlight, 2.0));
        g.drawPath(toWindow.map(item->GetConnectionOutline()));
    }
    for (int point = CCConnectionPoint::First; point <= CCConnectionPoint::Last; ++point) {
        const QPointF c = toWindow.map(m_target->frame.Point(point));
        // Only the point that the end would glue to is drawn at handle size and filled with the
        // highlight.
        const bool hot = glue && glue->point == point;
        const double size = hot ? res.handleSize : kMarkSize;
        g.setPen(res.handlePen);
        g.setBrush(hot ? QBrush(kHighlight) : res.handleBrush);
        g.drawEllipse(c, size / 2.0, size / 2.0);
    }
    g.restore();
}
