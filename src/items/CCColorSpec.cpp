#include "CCColorSpec.h"

#include "document/CArchive.h"
#include "items/CCGeometry.h"
#include "output/CHtmlGenContext.h"

#include <QLinearGradient>

namespace {
constexpr quint8 kTag = 0x7A;
constexpr quint16 kVersion = 0;
} // namespace

CCColorSpec CCColorSpec::SolidColor(quint32 argb)
{
    CCColorSpec spec;
    spec.color = argb;
    return spec;
}

bool CCColorSpec::operator==(const CCColorSpec& other) const
{
    return kind == other.kind && color == other.color && points == other.points
        && angle == other.angle;
}

void CCColorSpec::Serialize(CArchive& ar)
{
    SerializeRecordHeader(ar, kTag, kVersion);
    ar.Serialize(kind);
    if (kind == Solid) {
        ar.Serialize(color);
    } else if (kind == LinearGradient) {
        if (ar.IsStoring()) {
            ar.WriteInt(static_cast<qint32>(points.size()));
            for (const CGradPoint& p : points) {
                ar.WriteFloat(p.position);
                ar.WriteUInt(p.color);
            }
        } else {
            const qint32 count = ar.ReadCount(8);
            CGradPointArray read;
            read.reserve(count);
            for (qint32 i = 0; i < count; ++i) {
                CGradPoint p;
                p.position = ar.ReadFloat();
                p.color = ar.ReadUInt();
                read.append(p);
            }
            points = std::move(read);
        }
        ar.Serialize(angle);
    }
}

CCColorSpec::CGradPointArray CCColorSpec::NormalizedStops() const
{
    CGradPointArray stops;
    if (points.size() >= 2) {
        if (points.first().position != 0.0f)
            stops.append({0.0f, points.first().color});
        stops += points;
        if (points.last().position != 1.0f)
            stops.append({1.0f, points.last().color});
    } else {
        const quint32 first = points.isEmpty() ? 0xFF000000u : points.first().color;
        const quint32 last = points.isEmpty() ? 0xFF000000u : points.last().color;
        stops.append({0.0f, first});
        stops.append({1.0f, last});
    }
    return stops;
}

CCColorSpec::CGradPointArray CCColorSpec::LengthenedStops() const
{
    const CGradPointArray stops = NormalizedStops();
    CGradPointArray longStops;
    longStops.reserve(stops.size() + 2);
    longStops.append({0.0f, stops.first().color});
    for (const CGradPoint& p : stops)
        longStops.append({(p.position - 0.5f) / 3.0f + 0.5f, p.color});
    longStops.append({1.0f, stops.last().color});
    return longStops;
}

void CCColorSpec::EmitHtmlFill(CHtmlGenContext& writer) const
{
    writer.FillColorSpec(*this);
}

void CCColorSpec::GradientLine(const QRectF& frame, float itemRotation, QPointF& start,
                               QPointF& end) const
{
    // Seen in a frame turned by -d, the gradient runs along x: take the
    // leftmost and rightmost corners, then turn the line back by +d.
    const QPointF c = frame.center();
    const double d = (static_cast<double>(angle) - itemRotation) / 100.0;
    const QPointF corners[4] = {frame.topLeft(), frame.topRight(), frame.bottomRight(),
                                frame.bottomLeft()};
    QPointF minCorner, maxCorner;
    for (int i = 0; i < 4; ++i) {
        const QPointF r = CCGeometry::RotatePoint(corners[i], c, -d);
        if (i == 0 || r.x() < minCorner.x())
            minCorner = r;
        if (i == 0 || r.x() > maxCorner.x())
            maxCorner = r;
    }
    start = CCGeometry::RotatePoint(QPointF(minCorner.x(), minCorner.y()), c, d);
    end = CCGeometry::RotatePoint(QPointF(maxCorner.x(), minCorner.y()), c, d);
}

QBrush CCColorSpec::CreateBrush(const QRectF& frame, float itemRotation, bool forHtml) const
{
    if (kind == Solid)
        return QBrush(QColor::fromRgba(color));
    if (kind != LinearGradient)
        return QBrush(Qt::NoBrush);

    QPointF start, end;
    GradientLine(frame, itemRotation, start, end);
    return CreateLineBrush(start, end, forHtml);
}

QBrush CCColorSpec::CreateLineBrush(const QPointF& start, const QPointF& end, bool forHtml) const
{
    if (kind == Solid)
        return QBrush(QColor::fromRgba(color));
    if (kind != LinearGradient)
        return QBrush(Qt::NoBrush);

    // Lengthen three-fold about the middle so the end colours extend flat
    // beyond the frame instead of repeating.
    const QPointF span = end - start;
    const QPointF longStart = start - span;
    const QPointF longEnd = end + span;
    const CGradPointArray longStops = LengthenedStops();

    if (forHtml) {
        lastBuilt.start = longStart;
        lastBuilt.end = longEnd;
        lastBuilt.stops = longStops;
    }

    QLinearGradient gradient(longStart, longEnd);
    gradient.setSpread(QGradient::RepeatSpread);
    QGradientStops qtStops;
    qtStops.reserve(longStops.size());
    for (const CGradPoint& p : longStops)
        qtStops.append({qBound(0.0, static_cast<double>(p.position), 1.0), QColor::fromRgba(p.color)});
    gradient.setStops(qtStops);
    return QBrush(gradient);
}

QBrush CCColorSpec::CreateSolidBrush() const
{
    if (kind == Solid)
        return QBrush(QColor::fromRgba(color));
    if (kind == LinearGradient)
        return QBrush(QColor::fromRgba(points.isEmpty() ? 0xFF000000u : points.first().color));
    return QBrush(Qt::NoBrush);
}
