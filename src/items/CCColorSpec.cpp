/*
 * Stores a solid colour or linear gradient fill and turns it into Qt brushes, page script fill
 * calls and text. Gradients go through one pipeline. GradientLine finds the line across the frame
 * in the gradient's direction, LineGradientGeometry triples it about its middle, and
 * LengthenedStops packs NormalizedStops into the middle third with flat ends. The painter's brush
 * and the page script both take the resulting CGradientGeometry, and the page's stop table is
 * keyed by the same LengthenedStops. Kinds other than Solid and LinearGradient fall through every
 * branch and give no fill.
 */
#include "CCColorSpec.h"

#include "archive/CArchive.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CCGeometry.h"
#include "platform/CIndentedJsonWriter.h"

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
    // Only the active kind's data follows the kind, so a solid fill stores no stops and an unknown
    // kind stores nothing more.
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
            // Stops go into a fresh array that is moved in at the end, so points never holds a
            // half-read list.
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

CCColorSpec::CArgbText::CArgbText(quint32 argb)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    m_text[0] = '#';
    // Fills the eight digits from the right, four bits each: 0x80FF0000 gives #80FF0000. The
    // buffer has no terminating zero; View covers all nine bytes.
    for (int i = 8; i >= 1; --i, argb >>= 4)
        m_text[i] = kHex[argb & 0xF];
}

QString CCColorSpec::FormatArgb(quint32 argb)
{
    const std::string_view text = CArgbText(argb).View();
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void CCColorSpec::DescribeInfo(CIndentedJsonWriter& out) const
{
    out.BeginObject();
    out.Member("kind", kind);
    out.Member("color", CArgbText(color).View());
    out.Key("stops");
    out.BeginArray();
    for (const CGradPoint& p : points) {
        out.BeginObject();
        out.Member("position", p.position);
        out.Member("color", CArgbText(p.color).View());
        out.EndObject();
    }
    out.EndArray();
    out.Member("angle", angle);
    out.EndObject();
}

CCColorSpec::CGradPointArray CCColorSpec::NormalizedStops() const
{
    CGradPointArray stops;
    // With two or more stops, missing ends repeat the nearest colour: red at 0.2 and blue at 0.7
    // become 0 red, 0.2 red, 0.7 blue, 1 blue.
    if (points.size() >= 2) {
        if (points.first().position != 0.0f)
            stops.append({0.0f, points.first().color});
        stops += points;
        if (points.last().position != 1.0f)
            stops.append({1.0f, points.last().color});
    } else {
        // One stop gives both ends its colour; no stops give opaque black at both.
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

namespace {

CHtmlColorStops HtmlStops(const CCColorSpec::CGradPointArray& stops)
{
    CHtmlColorStops out;
    out.reserve(stops.size());
    for (const CCColorSpec::CGradPoint& p : stops)
        out.append({p.position, p.color});
    return out;
}

} // namespace

void CCColorSpec::EmitHtmlFill(CHtmlGenContext& writer, const CGradientGeometry& geometry) const
{
    if (kind == Solid)
        writer.FillStyle(color);
    else if (kind == LinearGradient)
        writer.FillLinearGradient(geometry.start, geometry.end, HtmlStops(geometry.stops));
}

void CCColorSpec::EmitHtmlFill(CHtmlGenContext& writer, const QRectF& frame, float itemRotation) const
{
    if (kind == LinearGradient)
        EmitHtmlFill(writer, GradientGeometry(frame, itemRotation));
    else
        EmitHtmlSolidFill(writer);
}

void CCColorSpec::EmitHtmlSolidFill(CHtmlGenContext& writer) const
{
    if (kind == Solid)
        writer.FillStyle(color);
}

void CCColorSpec::RegisterHtmlGradient(CHtmlGenContext& writer) const
{
    // Registers LengthenedStops, the same list HtmlGradientIndex looks up, so both agree.
    if (kind == LinearGradient)
        writer.RegisterGradient(HtmlStops(LengthenedStops()));
}

int CCColorSpec::HtmlGradientIndex(const CHtmlGenContext& writer) const
{
    return kind == LinearGradient ? writer.GradientIndex(HtmlStops(LengthenedStops())) : -1;
}

void CCColorSpec::GradientLine(const QRectF& frame, float itemRotation, QPointF& start,
                               QPointF& end) const
{
    // Seen in a frame turned by -d, the gradient runs along x: take the
    // leftmost and rightmost corners, then turn the line back by +d.
    const QPointF c = frame.center();
    // Subtracting the item's rotation gives the direction relative to the frame, and dividing by
    // 100 turns hundredths into degrees: angle 9000 on an unrotated item gives d = 90.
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
    // Both ends take minCorner's y, so the line lies along x in the turned frame and spans the
    // extreme corners. For d = 0 and frame (0, 0, 100, 50) it runs from (0, 0) to (100, 0).
    start = CCGeometry::RotatePoint(QPointF(minCorner.x(), minCorner.y()), c, d);
    end = CCGeometry::RotatePoint(QPointF(maxCorner.x(), minCorner.y()), c, d);
}

CCColorSpec::CGradientGeometry CCColorSpec::GradientGeometry(const QRectF& frame, float itemRotation) const
{
    QPointF start, end;
    GradientLine(frame, itemRotation, start, end);
    return LineGradientGeometry(start, end);
}

CCColorSpec::CGradientGeometry CCColorSpec::LineGradientGeometry(const QPointF& start, const QPointF& end) const
{
    const QPointF span = end - start;
    // Extends the line by its own length at each end: (0, 0)-(100, 0) becomes (-100, 0)-(200, 0),
    // whose middle third is the frame's span.
    return {start - span, end + span, LengthenedStops()};
}

QBrush CCColorSpec::CreateBrush(const QRectF& frame, float itemRotation) const
{
    if (kind != LinearGradient)
        return CreateSolidBrush();
    return CreateBrush(GradientGeometry(frame, itemRotation));
}

QBrush CCColorSpec::CreateLineBrush(const QPointF& start, const QPointF& end) const
{
    if (kind != LinearGradient)
        return CreateSolidBrush();
    return CreateBrush(LineGradientGeometry(start, end));
}

QBrush CCColorSpec::CreateBrush(const CGradientGeometry& geometry) const
{
    if (kind != LinearGradient)
        return CreateSolidBrush();
    QLinearGradient gradient(geometry.start, geometry.end);
    // The frame covers only the middle third, so the repeat starts a full line length outside the
    // frame.
    gradient.setSpread(QGradient::RepeatSpread);
    // Colour and alpha blend as separate straight components between stops,
    // as the page's canvas blends them: a translucent middle stop then gives
    // the same picture on screen, in the image files and in the page.
    gradient.setInterpolationMode(QGradient::ComponentInterpolation);
    QGradientStops qtStops;
    qtStops.reserve(geometry.stops.size());
    for (const CGradPoint& p : geometry.stops)
        qtStops.append({qBound(0.0, static_cast<double>(p.position), 1.0), QColor::fromRgba(p.color)});
    gradient.setStops(qtStops);
    return QBrush(gradient);
}

QBrush CCColorSpec::CreateSolidBrush() const
{
    if (kind == Solid)
        return QBrush(QColor::fromRgba(color));
    // A gradient falls back to its first stop, or to opaque black when it has no stops.
    if (kind == LinearGradient)
        return QBrush(QColor::fromRgba(points.isEmpty() ? 0xFF000000u : points.first().color));
    return QBrush(Qt::NoBrush);
}
