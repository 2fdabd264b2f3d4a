/*
 * Builds, converts, draws and stores single outline segments. The factory functions set a kind and
 * its parameters. FromChord and ToChord translate between absolute points and chord coordinates:
 * BezierThrough uses one direction to store controls, BezierControls the other to resolve them.
 * AddTo resolves the element against its two end points and hands the sink a Bézier, a circle arc
 * from ArcGeometry, or a line. Serialize writes only the per-kind record headers and fields.
 */
#include "CCOutlineElement.h"

#include "archive/CArchive.h"
#include "items/CCPathSink.h"

#include <cmath>

namespace {
constexpr quint8 kStraightTag = 0xCC;
constexpr quint8 kArcTag = 0xCF;
constexpr quint8 kBezierTag = 0xC8;
} // namespace

CCOutlineElement CCOutlineElement::MakeArc(float bulge)
{
    CCOutlineElement e;
    e.kind = Arc;
    e.bulge = bulge;
    return e;
}

CCOutlineElement CCOutlineElement::MakeBezier(float c1Along, float c1Across, float c2Along,
                                              float c2Across)
{
    CCOutlineElement e;
    e.kind = Bezier;
    e.c1Along = c1Along;
    e.c1Across = c1Across;
    e.c2Along = c2Along;
    e.c2Across = c2Across;
    return e;
}

CCOutlineElement CCOutlineElement::BezierThrough(const QPointF& p0, const QPointF& c1,
                                                 const QPointF& c2, const QPointF& p1)
{
    double a1, b1, a2, b2;
    // A zero-length chord makes ToChord give (0, 0) for both controls, so they later resolve onto
    // p0.
    ToChord(p0, p1, c1, a1, b1);
    ToChord(p0, p1, c2, a2, b2);
    return MakeBezier(static_cast<float>(a1), static_cast<float>(b1), static_cast<float>(a2),
                      static_cast<float>(b2));
}

QPointF CCOutlineElement::FromChord(const QPointF& p0, const QPointF& p1, double along,
                                    double across)
{
    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    // The across term uses the chord turned a quarter, so it scales with the chord length; for
    // p0=(0,0), p1=(4,0), along 0.5 and across 0.5 the result is (2, -2).
    return QPointF(p0.x() + along * dx + across * dy, p0.y() + along * dy - across * dx);
}

void CCOutlineElement::ToChord(const QPointF& p0, const QPointF& p1, const QPointF& q,
                               double& along, double& across)
{
    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0) {
        along = across = 0.0;
        return;
    }
    const double qx = q.x() - p0.x();
    const double qy = q.y() - p0.y();
    // along is the projection onto the chord, counted in chord lengths: 0 at p0 and 1 at p1.
    along = (qx * dx + qy * dy) / len2;
    // Signed distance on the (dy, -dx) side, divided by the chord length.
    across = (qx * dy - qy * dx) / len2;
}

void CCOutlineElement::BezierControls(const QPointF& p0, const QPointF& p1, QPointF& c1,
                                      QPointF& c2) const
{
    c1 = FromChord(p0, p1, c1Along, c1Across);
    c2 = FromChord(p0, p1, c2Along, c2Across);
}

bool CCOutlineElement::ArcGeometry(const QPointF& p0, const QPointF& p1, QPointF& centre,
                                   double& radius, double& startDegrees,
                                   double& sweepDegrees) const
{
    const double k = bulge;
    const double dx = p1.x() - p0.x();
    const double dy = p1.y() - p0.y();
    const double length = std::hypot(dx, dy);
    if (k == 0.0 || length == 0.0)
        return false;
    // d is the radius and c - d is the centre's distance from the chord midpoint, both in chord
    // lengths. For p0=(0,0), p1=(4,0) and bulge -0.25: c=1 and d=0.625, so the centre is (2, 1.5)
    // and the radius is 2.5.
    const double c = -0.25 / k;
    const double d = (c - k) / 2.0;
    const QPointF mid = (p0 + p1) / 2.0;
    centre = QPointF(mid.x() + (c - d) * -dy, mid.y() + (c - d) * dx);
    radius = std::fabs(length * d);
    startDegrees = std::atan2(p0.y() - centre.y(), p0.x() - centre.x()) * 180.0 / M_PI;
    double sweep = std::atan2(p1.y() - centre.y(), p1.x() - centre.x()) * 180.0 / M_PI
        - startDegrees;
    // The bulge's sign picks which way round the circle the arc goes: a negative bulge forces a
    // positive sweep, a positive bulge a negative one. In the example above the start is about
    // -143.1 degrees and the sweep about +106.3, so the sweep is kept.
    if (k < 0.0 && sweep < 0.0)
        sweep += 360.0;
    if (k > 0.0 && sweep > 0.0)
        sweep -= 360.0;
    sweepDegrees = sweep;
    return true;
}

void CCOutlineElement::AddTo(CCPathSink& sink, const QPointF& p0, const QPointF& p1) const
{
    if (kind == Bezier) {
        QPointF c1, c2;
        BezierControls(p0, p1, c1, c2);
        sink.BezierTo(c1, c2, p1);
        return;
    }
    QPointF centre;
    double radius, start, sweep;
    // A flat arc (zero bulge or zero-length chord) and any other unknown kind fall through to a
    // straight line.
    if (kind == Arc && ArcGeometry(p0, p1, centre, radius, start, sweep)) {
        sink.Arc(centre, radius, start, sweep, p1);
        return;
    }
    sink.LineTo(p1);
}

void CCOutlineElement::Serialize(CArchive& ar)
{
    switch (kind) {
    case Linear:
        SerializeRecordHeader(ar, kStraightTag, 0);
        return;
    case Arc:
        // An arc writes the straight record header first, then its own header and the bulge.
        SerializeRecordHeader(ar, kStraightTag, 0);
        SerializeRecordHeader(ar, kArcTag, 0);
        ar.Serialize(bulge);
        return;
    case Bezier:
        SerializeRecordHeader(ar, kBezierTag, 0);
        ar.Serialize(c1Along);
        ar.Serialize(c1Across);
        ar.Serialize(c2Along);
        ar.Serialize(c2Across);
        return;
    default:
        // Any kind other than the three known ones stops the write with the archive's generic
        // error.
        throw CArchiveException(CArchiveException::Generic,
                                QStringLiteral("unknown outline element kind %1").arg(kind));
    }
}
