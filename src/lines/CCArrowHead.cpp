#include "CCArrowHead.h"

#include <cmath>

namespace CCArrowHead {

bool IsKnownKind(int kind) { return kind == OpenV || kind == Triangle || kind == Notched; }

QPolygonF HeadPolygon(int kind, double L, double H, double w)
{
    switch (kind) {
    case OpenV: {
        // A chevron of stroke width w: the inner edge runs parallel to the
        // outer one at distance w.
        const double D = std::sqrt(L * L + H * H);
        return QPolygonF({QPointF(0, 0), QPointF(-H, -L), QPointF(-H + L * w / D, -L - H * w / D),
                          QPointF(0, -D * w / H), QPointF(H - L * w / D, -L - H * w / D),
                          QPointF(H, -L)});
    }
    case Triangle:
        return QPolygonF({QPointF(0, 0), QPointF(-H, -L), QPointF(H, -L)});
    case Notched:
        return QPolygonF({QPointF(0, 0), QPointF(-H, -L), QPointF(0, -L / 2), QPointF(H, -L)});
    default:
        return QPolygonF();
    }
}

QPolygonF ExclusionPolygon(int kind, double L, double H, double w, bool opaque)
{
    if (opaque) {
        // The opaque head hides the stroke beneath it; only the wedges beside
        // it and the strip in front of the tip are kept clear.
        return QPolygonF({QPointF(0, 0), QPointF(-H, -L), QPointF(-H, w), QPointF(H, w),
                          QPointF(H, -L)});
    }
    switch (kind) {
    case OpenV: {
        const double D = std::sqrt(L * L + H * H);
        return QPolygonF({QPointF(-H, w), QPointF(-H, -L), QPointF(-H + L * w / D, -L - H * w / D),
                          QPointF(0, -D * w / H), QPointF(H - L * w / D, -L - H * w / D),
                          QPointF(H, -L), QPointF(H, w)});
    }
    case Triangle:
        return QPolygonF({QPointF(-H, w), QPointF(-H, -L), QPointF(H, -L), QPointF(H, w)});
    case Notched:
        return QPolygonF({QPointF(-H, w), QPointF(-H, -L), QPointF(0, -L / 2), QPointF(H, -L),
                          QPointF(H, w)});
    default:
        return QPolygonF();
    }
}

QTransform Placement(const QPointF& tip, double angleDegrees)
{
    QTransform t;
    t.translate(tip.x(), tip.y());
    t.rotate(angleDegrees);
    return t;
}

} // namespace CCArrowHead
