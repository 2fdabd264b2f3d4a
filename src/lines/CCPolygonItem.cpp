/*
 * Implements the free polygon item. The line-item base supplies the points, segments, outline path
 * and stroke hit test, and this class adds the closed-shape fill, the pen, gradient layout, HTML
 * output and its own record. A linear gradient fill is laid out in a frame, the bounds of a clone
 * rotated by minus the fill angle. That frame is cached against the geometry generation, the item
 * rotation and the fill angle. The canvas brush and the HTML gradient both turn the gradient line
 * back by the fill angle about the centroid, and rotations and flips keep the fill angle in step
 * with the points.
 */
#include "CCPolygonItem.h"

#include "archive/CArchive.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CCGeometry.h"
#include "items/CCOutlineElement.h"
#include "items/CCPaintReach.h"
#include "items/CCStylePen.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CHitTestResultLineItemBase.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPainter>

namespace {
constexpr quint8 kClosingTag = 0x96;

using CCLineGeometry::SameBits;
} // namespace

std::shared_ptr<CCPolygonItem> CCPolygonItem::Create(
    const std::vector<QPointF>& outline,
    const std::vector<std::shared_ptr<CCLineElement>>& elements,
    const CCClosedShapeProperty& property)
{
    // At least two points and exactly one element per point are required. Segment i runs from
    // point i to the next, and the last runs back to point 0.
    if (outline.size() < 2 || elements.size() != outline.size())
        return nullptr;
    auto polygon = std::make_shared<CCPolygonItem>();
    // Assigns only the closed-shape part of the new item; the line-item base keeps its constructed
    // state.
    static_cast<CCClosedShapeProperty&>(*polygon) = property;
    for (size_t i = 0; i < outline.size(); ++i) {
        // A null element drops the partly built polygon and returns null.
        if (!elements[i])
            return nullptr;
        // Each element is cloned, so the item shares no element objects with the caller.
        polygon->AppendPoint(outline[i], elements[i]->Clone());
    }
    return polygon;
}

std::shared_ptr<CCPolygonItem> CCPolygonItem::Create(const CCPolygonOutline& outline,
                                                     const CCClosedShapeProperty& property)
{
    if (outline.points.size() != outline.elements.size())
        return nullptr;
    std::vector<QPointF> points(outline.points.begin(), outline.points.end());
    std::vector<std::shared_ptr<CCLineElement>> elements;
    elements.reserve(outline.elements.size());
    for (const CCOutlineElement& element : outline.elements)
        elements.push_back(CCLineElement::FromOutline(element));
    return Create(points, elements, property);
}

std::shared_ptr<CHitTestResultItem> CCPolygonItem::HitTest(const CHitTestParam& param,
                                                           bool withHandles) const
{
    std::shared_ptr<CHitTestResultItem> result = CCLineItemBase::HitTest(param, withHandles);
    // The fill test runs only for body tests with the fill on, when the stroke test missed and
    // there is geometry to test.
    if (withHandles || !fillOn || (result && result->hit) || points.empty() || segments.empty())
        return result;
    const QPointF p = param.Point();
    // Stroke bounds give a cheap reject before the exact path containment test.
    if (!GetStrokeBounds().contains(p) || !GetOutlinePath().contains(p))
        return result;
    std::shared_ptr<CHitTestResultItem> fillHit =
        result ? result : std::make_shared<CHitTestResultLineItemBase>();
    fillHit->hit = true;
    fillHit->distance = 0.0f;
    fillHit->cursorKind = CCCursor::Move;
    return fillHit;
}

bool CCPolygonItem::HasProperty(QStringView className) const
{
    return className == u"CCClosedShapeProperty";
}

// The cast picks the closed-shape base out of the two bases the class inherits.
CCItemProperty* CCPolygonItem::GetProperty() { return static_cast<CCClosedShapeProperty*>(this); }

bool CCPolygonItem::InitForTool(int toolIndex)
{
    if (toolIndex != CCTool::FreePolygon)
        return false;
    // Two coincident straight points at the origin, with the last one marked selected.
    segmentMode = false;
    points.clear();
    segments.clear();
    AppendPoint(QPointF(0, 0), std::make_shared<CCLinearLineElement>());
    AppendPoint(QPointF(0, 0), std::make_shared<CCLinearLineElement>());
    points.back().selected = true;
    return true;
}

void CCPolygonItem::SerializeOwn(CArchive& ar)
{
    SerializeProperty(ar);
    SerializeRecordHeader(ar, kClosingTag, 0);
}

QPen CCPolygonItem::CreatePen() const
{
    if (lineOn)
        return CCClosedShapeProperty::CreatePen();
    return CCStylePen::Make(0xFF000000u, 1.0f, 0, false);
}

CCPolygonItem::GradientFrame CCPolygonItem::GetGradientFrame() const
{
    const int generation = GeometryGeneration();
    GradientCache& c = m_gradient;
    // The cached frame is reused while the geometry generation, the item rotation and the fill
    // angle all match the values stored when it was built.
    if (c.valid && c.generation == generation && SameBits(c.rotation, rotation)
        && SameBits(c.angle, fill.angle))
        return c.frame;

    ++m_gradientBuilds;
    // Seen from the gradient's direction, the polygon's box gives the span
    // the gradient must cover.
    const QPointF centroid = GetCenter();
    // Rotates a clone, not this item, so the cache can be filled from a const method. The clone's
    // turned fill angle is never read; only its bounds are.
    auto turned = std::static_pointer_cast<CCPolygonItem>(Clone());
    turned->RotateAbout(centroid, -fill.angle);
    const QRectF box = turned->GetBounds();

    c.valid = true;
    c.generation = generation;
    c.rotation = rotation;
    c.angle = fill.angle;
    c.frame = GradientFrame{centroid, box.topLeft(), box.topRight()};
    return c.frame;
}

QBrush CCPolygonItem::CreateFillBrush() const
{
    // Fills other than a linear gradient need no frame: an empty rect and a zero angle.
    if (fill.kind != CCColorSpec::LinearGradient)
        return fill.CreateBrush(QRectF(), 0.0f);
    const GradientFrame frame = GetGradientFrame();
    // Built along the frame's top edge (no relative turn), then the brush is
    // turned back about the centroid onto the canvas.
    const QRectF top(frame.topLeft, QSizeF(frame.topRight.x() - frame.topLeft.x(), 0.0));
    const QBrush built = fill.CreateBrush(top, fill.angle);
    const auto* gradient = static_cast<const QLinearGradient*>(built.gradient());
    // When no linear gradient comes back, the brush is returned unturned.
    if (!gradient || gradient->type() != QGradient::LinearGradient)
        return built;
    QTransform turn;
    turn.translate(frame.centroid.x(), frame.centroid.y());
    // The fill angle is in hundredths of a degree, so 9000 turns the gradient by 90 degrees.
    turn.rotate(fill.angle / 100.0);
    turn.translate(-frame.centroid.x(), -frame.centroid.y());
    // A turn keeps right angles, so turning the gradient's end points gives
    // the turned gradient exactly. Kept out of the brush's own transform,
    // which SVG output cannot express.
    QLinearGradient turned(*gradient);
    turned.setStart(turn.map(gradient->start()));
    turned.setFinalStop(turn.map(gradient->finalStop()));
    return QBrush(turned);
}

void CCPolygonItem::Draw(QPainter& g, const CCDrawContext&) const
{
    // Nothing to draw without points or segments, or on an inactive painter.
    if (points.empty() || segments.empty() || !g.isActive())
        return;
    const QPainterPath& path = GetOutlinePath();
    if (fillOn) {
        const QBrush brush = CreateFillBrush();
        if (brush.style() != Qt::NoBrush)
            g.fillPath(CCPaintReach::Path(g, path, 0.0), brush);
    }
    if (lineOn)
        g.strokePath(CCPaintReach::Outline(g, path, lineWidth), CreatePen());
}

void CCPolygonItem::EmitHtml(CHtmlGenContext& writer) const
{
    if (points.empty() || segments.empty())
        return;
    EmitHtmlPath(writer);
    // Left default-constructed unless the fill is a linear gradient.
    CCColorSpec::CGradientGeometry gradient;
    if (fillOn && fill.kind == CCColorSpec::LinearGradient) {
        // The page has no brush transform: build the gradient line, then turn
        // it onto the canvas as the fill brush is turned.
        const GradientFrame frame = GetGradientFrame();
        const QRectF top(frame.topLeft, QSizeF(frame.topRight.x() - frame.topLeft.x(), 0.0));
        gradient = fill.GradientGeometry(top, fill.angle);
        const double degrees = fill.angle / 100.0;
        // The same turn as the canvas brush, so the page gradient matches the drawn one.
        gradient.start = CCGeometry::RotatePoint(gradient.start, frame.centroid, degrees);
        gradient.end = CCGeometry::RotatePoint(gradient.end, frame.centroid, degrees);
    }
    // Free outlines meet at any angle: keep the miter limit of the pen.
    EmitHtmlStyle(writer, 1, gradient);
    // Fill before stroke, as in Draw, so the outline lies over the fill.
    if (fillOn)
        writer.Fill();
    if (lineOn)
        writer.Stroke();
}

void CCPolygonItem::PrepareHtml(CHtmlGenContext& writer) const
{
    if (fillOn)
        fill.RegisterHtmlGradient(writer);
}

void CCPolygonItem::RotateAbout(const QPointF& pivot, float angle)
{
    CCLineItemBase::RotateAbout(pivot, angle);
    // Only a linear gradient has a direction; turning it with the points keeps the gradient fixed
    // to the shape.
    if (fill.kind == CCColorSpec::LinearGradient)
        fill.angle = CCGeometry::AddRotation(fill.angle, angle);
}

void CCPolygonItem::ScaleAbout(const QPointF& pivot, double factor)
{
    CCLineItemBase::ScaleAbout(pivot, factor);
    // The outline width scales along with the shape.
    lineWidth = static_cast<float>(lineWidth * factor);
}

void CCPolygonItem::FlipFillHorizontally()
{
    // A horizontal mirror maps angle a to 180 degrees minus a (18000 in hundredths); the value
    // passes through AddRotation with no extra turn.
    if (fill.kind == CCColorSpec::LinearGradient)
        fill.angle = CCGeometry::AddRotation(18000.0f - fill.angle, 0.0f);
}

void CCPolygonItem::FlipFillVertically()
{
    // A vertical mirror negates the angle.
    if (fill.kind == CCColorSpec::LinearGradient)
        fill.angle = CCGeometry::AddRotation(-fill.angle, 0.0f);
}

std::shared_ptr<CUpdatePropertyResult> CCPolygonItem::ApplyPropertyUpdate(const CIPUP& update)
{
    return CCClosedShapeProperty::ApplyPropertyUpdate(update);
}

void CCPolygonItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    // The line-item info first, then the closed-shape style.
    CCLineItemBase::DescribeInfo(out);
    DescribeStyle(out);
}
