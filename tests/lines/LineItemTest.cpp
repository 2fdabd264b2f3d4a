/*
 * Tests line and polygon items end to end: the exact archive bytes and byte-for-byte round trips,
 * rejection of damaged records, factory and tool creation, placement cleanup, rotation, scaling
 * and fill flips, bounds and redraw areas, arrow placement, path and arrow caching, property
 * updates, the editor's --info output, polygon hit tests and conversion of framed shapes. Small
 * helpers build lines from points and element lists and store or load items through CArchive byte
 * buffers, so most tests compare stored bytes or read fields back directly.
 */
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CCOutlineElement.h"
#include "items/CCRectItemBase.h"
#include "items/CHitTestResultItem.h"
#include "items/CIPUP.h"
#include "lines/CCArcLineElement.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineItem.h"
#include "lines/CCPolygonItem.h"
#include "lines/CHitTestResultLineItemBase.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "model/CProjectData.h"

#include <QBuffer>
#include <QImage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QPainter>
#include <QJsonObject>
#include <gtest/gtest.h>

using plexa::test::Hex;
using plexa::test::LoadFromBytes;
using plexa::test::StoreToBytes;

namespace {

std::shared_ptr<CCLineElement> Straight() { return std::make_shared<CCLinearLineElement>(); }
std::shared_ptr<CCLineElement> Arc(float k) { return std::make_shared<CCArcLineElement>(k); }
// Both chord points are passed through unchanged, first then second.
std::shared_ptr<CCLineElement> Bezier(float a1, float c1, float a2, float c2)
{
    return std::make_shared<CCBezierLineElement>(CCBezierLineElement::ChordPoint{a1, c1},
                                                 CCBezierLineElement::ChordPoint{a2, c2});
}

// An open line through `pts` whose segment i has the shape elements[i].
std::shared_ptr<CCLineItem> MakeLine(const std::vector<QPointF>& pts,
                                     const std::vector<std::shared_ptr<CCLineElement>>& elements)
{
    auto line = std::make_shared<CCLineItem>();
    // Point 0 opens the line and takes no element; each later point i ends segment i-1. So
    // elements needs pts.size()-1 entries, and an empty pts gives an empty line.
    for (size_t i = 0; i < pts.size(); ++i)
        line->AppendPoint(pts[i], i == 0 ? nullptr : elements[i - 1]);
    return line;
}

QByteArray Store(CCItem& item)
{
    // Serializes the item into a storing archive and returns the bytes written.
    return StoreToBytes([&item](CArchive& ar) { item.Serialize(ar); });
}

// Loads `bytes` into a fresh item of the type; null when the load fails.
std::shared_ptr<CCItem> Load(int typeId, const QByteArray& bytes)
{
    std::shared_ptr<CCItem> item = CCItemFactory::CreateItemForLoad(typeId);
    // A missing item and a failed or throwing load both end as null, so tests only check for null.
    if (!item || !LoadFromBytes(bytes, [&item](CArchive& ar) { item->Serialize(ar); }))
        return nullptr;
    return item;
}

// Collects point positions in order, for comparing whole outlines at once.
std::vector<QPointF> Points(const CCLineItemBase& item)
{
    std::vector<QPointF> out;
    for (const LinePoint& p : item.points)
        out.push_back(p.Pos());
    return out;
}

TEST(LineItemRecord, TwoPointArcLineHasTheDocumentedBytes)
{
    auto line = MakeLine({{0, 0}, {100, 0}}, {Arc(-0.25f)});
    // Selecting point 1 sets the last byte of its 9-byte record (two little-endian floats and a
    // flag) to 01. For example, 100.0f is stored as 00 00 C8 42.
    line->points[1].selected = true;
    const QByteArray expected = Hex(
        "C8 00 00"                              // base record
        "02 00 00 00"                           // 2 points
        "00 00 00 00  00 00 00 00  00"          // (0, 0)
        "00 00 C8 42  00 00 00 00  01"          // (100, 0), selected
        "01 00 00 00"                           // 1 segment
        "01 00 00 00  CC 00 00  CF 00 00  00 00 80 BE  00"   // arc, bulge -0.25
        "00"                                    // point mode
        "28 01 00  00 00 00 40  00 00 00 00  00 00 00 FF  01 00 00  00 00 00 00"
        "00 00 80 40  00 00 C0 40"              // line style
        "83 00 00");                            // closing record
    // Comparing hex text makes a mismatch print readable bytes instead of raw data.
    EXPECT_EQ(Store(*line).toHex(' '), expected.toHex(' '));
}

TEST(LineItemRecord, LinesAndPolygonsWithEveryElementKindRoundTripByteForByte)
{
    auto line = MakeLine({{1.5f, 2.25f}, {40, -7}, {90.125f, 33}, {-12, 64}},
                         {Straight(), Arc(0.37f), Bezier(0.1f, 0.9f, 1.2f, -0.35f)});
    // One selected point, one selected segment and non-default values for every line style field,
    // so each stored field differs from its default.
    line->points[2].selected = true;
    line->segments[1].selected = true;
    line->segmentMode = true;
    line->width = 3.5f;
    line->dash = 4;
    line->color = 0x80FF2040u;
    line->roundJoins = false;
    line->startArrow = true;
    line->arrowKind = 2;
    line->arrowWidth = 5.5f;

    CCClosedShapeProperty style;
    style.fillOn = true;
    style.fill.kind = CCColorSpec::LinearGradient;
    style.fill.points = {{0.0f, 0xFFFF0000u}, {1.0f, 0xFF0000FFu}};
    style.fill.angle = 4500.0f;
    style.lineWidth = 4.0f;
    // The polygon uses all three element kinds in another order, including a Bezier on its closing
    // segment.
    auto polygon = CCPolygonItem::Create({{0, 0}, {50, 10}, {30, 60}},
                                         {Bezier(0.3f, -0.2f, 0.6f, 0.4f), Arc(-0.5f), Straight()},
                                         style);
    ASSERT_TRUE(polygon);
    polygon->points[0].selected = true;

    // Storing what was loaded must give the first bytes back, which shows that every stored field
    // survives the load.
    for (const std::shared_ptr<CCItem>& item : {std::shared_ptr<CCItem>(line),
                                                std::shared_ptr<CCItem>(polygon)}) {
        SCOPED_TRACE(item->GetTypeId());
        const QByteArray bytes = Store(*item);
        std::shared_ptr<CCItem> loaded = Load(item->GetTypeId(), bytes);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(Store(*loaded), bytes);
        // Load created the item from the same type id as the original, so both are line items with
        // points and segments.
        const auto& base = static_cast<const CCLineItemBase&>(*loaded);
        const auto& original = static_cast<const CCLineItemBase&>(*item);
        ASSERT_EQ(base.segments.size(), original.segments.size());
        for (size_t i = 0; i < base.segments.size(); ++i)
            EXPECT_TRUE(base.segments[i].element->IsSameAs(*original.segments[i].element));
    }
}

TEST(LineItemRecord, DamagedRecordsFailTheLoad)
{
    // The known-good record: two points, one arc segment.
    const QByteArray good = Store(*MakeLine({{0, 0}, {100, 0}}, {Arc(-0.25f)}));
    struct Case { const char* what; QByteArray bytes; };
    QByteArray kind3 = good;
    // Offset 29 is the first segment's kind field: 3-byte base record, 4-byte point count, two
    // 9-byte points, then the 4-byte segment count.
    kind3[3 + 4 + 18 + 4] = 3;                  // element kind 3
    QByteArray extraSegment = good;
    // Offset 25 is the segment count. An open line of 2 points needs exactly 1 segment, so 2 must
    // fail.
    extraSegment[3 + 4 + 18] = 2;               // 2 segments for 2 points
    QByteArray newerBase = good;
    newerBase[1] = 1;                           // base record version 1
    const Case cases[] = {{"kind 3", kind3},
                          {"segment count", extraSegment},
                          {"newer version", newerBase},
                          {"truncated", good.left(good.size() - 4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each damaged record must make Load return null, whatever the cause.
        EXPECT_FALSE(Load(CCTypeId::LineItem, c.bytes));
    }

    // An unknown element kind is a format error, not a short file.
    QBuffer buffer(&kind3);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::Load);
    CCLineItem line;
    try {
        line.Serialize(ar);
        ADD_FAILURE() << "kind 3 loaded";
    } catch (const CArchiveException& e) {
        // Generic marks a format error, as opposed to a cause reported for a short read.
        EXPECT_EQ(e.GetCause(), CArchiveException::Generic);
    }
}

TEST(LineItemRecord, ClosedPolygonNeedsOneSegmentPerPoint)
{
    // A closed outline of 3 points has 3 segments, the last one running back to point 0.
    auto polygon = CCPolygonItem::Create({{0, 0}, {10, 0}, {0, 10}},
                                         {Straight(), Straight(), Straight()},
                                         CCClosedShapeProperty());
    const QByteArray bytes = Store(*polygon);
    EXPECT_TRUE(Load(CCTypeId::PolygonItem, bytes));
    // The same points and segments read as an open line do not fit together.
    QByteArray asLine = bytes;
    // An open line of 3 points needs 2 segments, so the same record with 3 segments fails as a
    // line.
    EXPECT_FALSE(Load(CCTypeId::LineItem, asLine));
}

TEST(LineItem, FactoryToolsAndKinds)
{
    auto line = CCItemFactory::CreateItem(CCTypeId::LineItem);
    auto polygon = CCItemFactory::CreateItem(CCTypeId::PolygonItem);
    ASSERT_TRUE(line);
    ASSERT_TRUE(polygon);
    // The shared base type has an id but the factory makes no item for it.
    EXPECT_FALSE(CCItemFactory::CreateItem(CCTypeId::LineItemBase));
    // Each item matches its own id, the line base id and 0.
    for (int id : {int(CCTypeId::LineItem), int(CCTypeId::LineItemBase), 0})
        EXPECT_TRUE(line->IsKindOf(id));
    for (int id : {int(CCTypeId::PolygonItem), int(CCTypeId::LineItemBase), 0})
        EXPECT_TRUE(polygon->IsKindOf(id));
    EXPECT_FALSE(line->IsKindOf(CCTypeId::PolygonItem));
    EXPECT_FALSE(polygon->IsKindOf(CCTypeId::RectItemBase));
    EXPECT_TRUE(line->IsLineFamily());
    EXPECT_TRUE(line->HasProperty(u"CCLineProperty"));
    EXPECT_TRUE(polygon->HasProperty(u"CCClosedShapeProperty"));
    EXPECT_FALSE(polygon->HasProperty(u"CCLineProperty"));

    struct ToolCase { int tool; int kind; bool start; bool end; };
    // Tools 30 to 34 all make lines. 30 to 32 are straight with no arrow, an end arrow and both
    // arrows; 33 makes an arc (kind 1) and 34 a Bezier (kind 2).
    const ToolCase tools[] = {{30, 0, false, false}, {31, 0, false, true}, {32, 0, true, true},
                              {33, 1, false, false}, {34, 2, false, false}};
    for (const ToolCase& c : tools) {
        SCOPED_TRACE(c.tool);
        auto item = KindCast<CCLineItem>(CCItemFactory::CreateItemForTool(c.tool));
        ASSERT_TRUE(item);
        ASSERT_EQ(item->points.size(), 2u);
        ASSERT_EQ(item->segments.size(), 1u);
        // A new tool line has its last point selected, presumably the point the placement drag
        // moves.
        EXPECT_TRUE(item->points[1].selected);
        EXPECT_FALSE(item->points[0].selected);
        EXPECT_EQ(item->segments[0].element->GetKind(), c.kind);
        EXPECT_EQ(item->startArrow, c.start);
        EXPECT_EQ(item->endArrow, c.end);
    }
    // Each class refuses the other's tool. Tool 15 makes a polygon with 2 points and 2 segments,
    // one per point.
    EXPECT_FALSE(CCLineItem().InitForTool(15));
    auto tool15 = KindCast<CCPolygonItem>(CCItemFactory::CreateItemForTool(15));
    ASSERT_TRUE(tool15);
    EXPECT_EQ(tool15->points.size(), 2u);
    EXPECT_EQ(tool15->segments.size(), 2u);
    EXPECT_FALSE(CCPolygonItem().InitForTool(30));
}

TEST(LineItem, FinishPlacementDropsCoincidentPoints)
{
    // Two coincident points leave nothing to keep.
    auto dot = MakeLine({{5, 5}, {5, 5}}, {Straight()});
    // Null means the placed item is dropped because nothing is left of it.
    EXPECT_FALSE(dot->FinishPlacement(dot));

    // A clean line is kept as it is.
    auto clean = MakeLine({{0, 0}, {10, 0}}, {Straight()});
    // When nothing needs cleaning, the same pointer comes back.
    EXPECT_EQ(clean->FinishPlacement(clean), clean);

    // A repeated point goes with the segment that ends at it; the segment
    // after it now starts at the remaining copy.
    auto repeated = MakeLine({{0, 0}, {0, 0}, {10, 0}}, {Straight(), Arc(-0.25f)});
    // The straight segment ending at the repeated (0,0) is dropped and the arc now runs from (0,0)
    // to (10,0). The result is a new item.
    auto kept = KindCast<CCLineItem>(repeated->FinishPlacement(repeated));
    ASSERT_TRUE(kept);
    EXPECT_NE(kept, repeated);
    EXPECT_EQ(Points(*kept), (std::vector<QPointF>{{0, 0}, {10, 0}}));
    ASSERT_EQ(kept->segments.size(), 1u);
    EXPECT_EQ(kept->segments[0].element->GetKind(), 1);
    EXPECT_EQ(repeated->points.size(), 3u);   // the placed item itself is untouched

    // A closed outline that ends on its first point loses the repeat.
    auto closedRepeat = CCPolygonItem::Create({{0, 0}, {10, 0}, {10, 10}, {0, 0}},
                                              {Straight(), Straight(), Arc(0.2f), Straight()},
                                              CCClosedShapeProperty());
    // Point 3 repeats point 0, so it goes with the zero-length straight closing segment. The arc
    // at index 2 now closes the outline from (10,10) back to (0,0).
    auto polygon = KindCast<CCPolygonItem>(closedRepeat->FinishPlacement(closedRepeat));
    ASSERT_TRUE(polygon);
    EXPECT_EQ(Points(*polygon), (std::vector<QPointF>{{0, 0}, {10, 0}, {10, 10}}));
    ASSERT_EQ(polygon->segments.size(), 3u);
    EXPECT_EQ(polygon->segments[2].element->GetKind(), 1);
}

TEST(LineItem, RotationIsExactAtRightAnglesAndFolds)
{
    auto line = MakeLine({{3, 4}, {100.5f, -20}, {7, 80}}, {Arc(-0.25f), Straight()});
    const auto before = Points(*line);
    for (int i = 0; i < 4; ++i)
        line->RotateAbout(QPointF(11, 13), 9000.0f);
    EXPECT_EQ(Points(*line), before);
    EXPECT_EQ(line->rotation, 0.0f);
    line->rotation = 17000.0f;
    // 17000 + 2000 = 19000 folds by a full turn of 36000 to -17000.
    line->RotateAbout(QPointF(0, 0), 2000.0f);
    EXPECT_EQ(line->rotation, -17000.0f);

    // The polygon's gradient turns along; a solid fill has no angle to turn.
    CCClosedShapeProperty style;
    style.fill.kind = CCColorSpec::LinearGradient;
    style.fill.angle = 17000.0f;
    auto polygon = CCPolygonItem::Create({{0, 0}, {10, 0}, {0, 10}},
                                         {Straight(), Straight(), Straight()}, style);
    // The gradient angle turns even though fillOn is false, because only the fill kind matters
    // here.
    polygon->RotateAbout(polygon->GetCenter(), 2000.0f);
    EXPECT_EQ(polygon->fill.angle, -17000.0f);
    polygon->FlipFillHorizontally();
    // Horizontal flip mirrors the angle across 18000: 18000 - (-17000) = 35000, which folds to
    // -1000.
    EXPECT_EQ(polygon->fill.angle, -1000.0f);   // 18000 - (-17000) folded
    polygon->FlipFillVertically();
    // Vertical flip negates the angle: -1000 becomes 1000.
    EXPECT_EQ(polygon->fill.angle, 1000.0f);
}

TEST(LineItem, ScalingScalesPointsAndOutlineWidth)
{
    auto line = MakeLine({{10, 10}, {20, 30}}, {Straight()});
    line->width = 3.0f;
    // About (10,10) with factor 2, (20,30) goes to (10 + 2·10, 10 + 2·20) = (30,50). The first
    // point is the centre and stays put.
    line->ScaleAbout(QPointF(10, 10), 2.0);
    EXPECT_EQ(Points(*line), (std::vector<QPointF>{{10, 10}, {30, 50}}));
    EXPECT_EQ(line->width, 6.0f);

    auto polygon = CCPolygonItem::Create({{0, 0}, {10, 0}, {0, 10}},
                                         {Straight(), Straight(), Straight()},
                                         CCClosedShapeProperty());
    polygon->ScaleAbout(QPointF(0, 0), 0.5);
    // The outline width scales with the points: the default width halves to 1.0.
    EXPECT_EQ(polygon->lineWidth, 1.0f);
    EXPECT_EQ(polygon->points[1].x, 5.0f);
}

TEST(LineItem, PositionCentreAndBounds)
{
    auto line = MakeLine({{0, 0}, {100, 0}, {100, 50}}, {Arc(-0.25f), Straight()});
    // The position is the first point, not the corner of the bounds.
    EXPECT_EQ(line->GetPosition(), QPointF(0, 0));
    // The centre is the mean of the points: (0 + 100 + 100) / 3 = 200/3. The arc's extent does not
    // count.
    EXPECT_NEAR(line->GetCenter().x(), 200.0 / 3.0, 1e-9);
    const QRectF bounds = line->GetBounds();
    // A bulge of -0.25 on the 100-unit chord rises 25 units above y=0.
    EXPECT_NEAR(bounds.top(), -25.0, 1e-9);   // the arc's top
    EXPECT_NEAR(bounds.bottom(), 50.0, 1e-9);
    EXPECT_TRUE(line->IsInsideRect(bounds));
    // Moving the top edge down by 1 cuts off the arc's peak, so the line is no longer inside.
    EXPECT_FALSE(line->IsInsideRect(bounds.adjusted(0, 1, 0, 0)));
    // SetPosition moves the first point to (10,20) and shifts every other point by the same
    // (10,20).
    line->SetPosition(QPointF(10, 20));
    EXPECT_EQ(Points(*line), (std::vector<QPointF>{{10, 20}, {110, 20}, {110, 70}}));
    // An empty line is inside any rectangle, even a null one, and its bounds are null.
    EXPECT_TRUE(CCLineItem().IsInsideRect(QRectF()));
    EXPECT_TRUE(CCLineItem().GetBounds().isNull());
}

TEST(LineItem, RedrawRectCoversStrokeHandlesAndArrows)
{
    auto line = MakeLine({{100, 100}, {200, 100}}, {Bezier(0.5f, 0.5f, 0.5f, -0.5f)});
    line->width = 4.0f;
    CCHandleContext view;
    const QRectF plain = line->GetRedrawRect(view, nullptr);
    // On the chord from x=100 to 200 at y=100, the expected rectangle spans x=150 and y 50 to 150,
    // where both control handles lie.
    EXPECT_TRUE(plain.contains(QRectF(150, 50, 0.1, 100)));   // both control handles
    line->endArrow = true;
    const QRectF withArrow = line->GetRedrawRect(view, nullptr);
    // f = max(6 + 1, 4 / 2) * 4 = 28 around the last point, plus the margin.
    EXPECT_GE(withArrow.right(), 228.0);
    // Without an arrow the right edge stays short of 228, so the arrow alone accounts for the
    // extra room.
    EXPECT_LT(plain.right(), 228.0);
}

TEST(LineItem, ArrowsNeedAnOpenLineAndRoomOnTheEndSegment)
{
    auto line = MakeLine({{0, 0}, {5, 0}, {100, 0}}, {Straight(), Straight()});
    line->startArrow = true;
    line->endArrow = true;
    // L = 6 * 2 = 12: the first segment is too short.
    const auto& arrows = line->GetPlacedArrows();
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_TRUE(arrows[0].atEnd);
    EXPECT_EQ(arrows[0].head.first(), QPointF(100, 0));

    auto noWidth = MakeLine({{0, 0}, {100, 0}}, {Straight()});
    noWidth->endArrow = true;
    noWidth->width = 0.0f;
    // A zero width gives zero-size heads, so no arrow is placed.
    EXPECT_TRUE(noWidth->GetPlacedArrows().empty());
}

// The stroke's clip around the arrowheads belongs to the line, not to the
// view: scrolling (a moved painter) reuses it, and the picture moves with it.
TEST(LineItem, ScrollingReusesTheArrowClipAndShiftsThePicture)
{
    auto line = MakeLine({{10, 10}, {100, 10}, {150, 80}}, {Arc(-0.3f), Bezier(0.2f, 0.3f, 0.8f, -0.3f)});
    line->endArrow = true;
    line->startArrow = true;
    const auto draw = [&](QPointF offset) {
        QImage image(220, 140, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(offset);
        line->Draw(painter, CCDrawContext());
        return image;
    };
    const QImage still = draw(QPointF(0, 0));
    const int builds = line->ArrowBuildCount();
    const QImage scrolled = draw(QPointF(24, 36));
    // Drawing under a moved painter must not build the arrowheads again.
    EXPECT_EQ(line->ArrowBuildCount(), builds);
    // The shifted picture must match pixel for pixel: the 196x104 area left after a (24,36) shift
    // equals the unshifted top-left area (220-24 = 196, 140-36 = 104).
    EXPECT_EQ(scrolled.copy(24, 36, 196, 104), still.copy(0, 0, 196, 104));
}

TEST(LineItem, DrawingReusesTheCachedPathUntilTheGeometryChanges)
{
    auto line = MakeLine({{10, 10}, {100, 10}, {150, 80}}, {Arc(-0.3f), Bezier(0.2f, 0.3f, 0.8f, -0.3f)});
    line->endArrow = true;
    line->startArrow = true;
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    line->Draw(painter, CCDrawContext());
    // GeometryGeneration counts outline rebuilds and ArrowBuildCount counts arrowhead rebuilds.
    // Repeat draws and redraw-rect queries must leave both unchanged.
    const int generation = line->GeometryGeneration();
    const int arrowBuilds = line->ArrowBuildCount();
    line->Draw(painter, CCDrawContext());
    line->GetRedrawRect(CCHandleContext(), nullptr);
    EXPECT_EQ(line->GeometryGeneration(), generation);
    EXPECT_EQ(line->ArrowBuildCount(), arrowBuilds);

    // A copy shares nothing but starts from the same caches.
    auto copy = std::static_pointer_cast<CCLineItem>(line->Clone());
    // Clone copies each element instead of sharing it, but the copy keeps the original's
    // generation.
    EXPECT_NE(copy->segments[0].element, line->segments[0].element);
    copy->Draw(painter, CCDrawContext());
    EXPECT_EQ(copy->GeometryGeneration(), generation);

    // Changing an element or a point rebuilds once.
    copy->Draw(painter, CCDrawContext());
    // The element is changed in place with no notification; the next draw still detects it.
    static_cast<CCArcLineElement&>(*copy->segments[0].element).bulge = 0.3f;
    copy->Draw(painter, CCDrawContext());
    copy->Draw(painter, CCDrawContext());
    EXPECT_EQ(copy->GeometryGeneration(), generation + 1);
    copy->points[2].x += 1.0f;
    copy->Draw(painter, CCDrawContext());
    EXPECT_EQ(copy->GeometryGeneration(), generation + 2);
    // Changes to the copy leave the original's cache alone.
    EXPECT_EQ(line->GeometryGeneration(), generation);

    // A style change rebuilds the arrowheads, not the outline.
    const int copyArrows = copy->ArrowBuildCount();
    // Arrow width changes only the heads, so the outline is not rebuilt.
    copy->arrowWidth = 8.0f;
    copy->Draw(painter, CCDrawContext());
    EXPECT_EQ(copy->GeometryGeneration(), generation + 2);
    EXPECT_GT(copy->ArrowBuildCount(), copyArrows);
}

TEST(LineItem, PropertyUpdatesReachTheMatchingStyle)
{
    CCLineItem line;
    CIPUP_LineBase update;
    // Only fields whose bit is set in fieldMask are applied.
    update.fieldMask = CIPUP_LineBase::Width | CIPUP_LineBase::EndArrow;
    update.width = 7.0f;
    update.endArrow = true;
    EXPECT_TRUE(line.ApplyPropertyUpdate(update));
    EXPECT_EQ(line.width, 7.0f);
    EXPECT_TRUE(line.endArrow);
    CIPUP_ClosedShapeBase closed;
    closed.fieldMask = CIPUP_ClosedShapeBase::FillOn;
    closed.fillOn = true;
    // A line accepts only line updates and a polygon only closed-shape updates. A mismatched
    // update returns false.
    EXPECT_FALSE(line.ApplyPropertyUpdate(closed));

    CCPolygonItem polygon;
    EXPECT_TRUE(polygon.ApplyPropertyUpdate(closed));
    EXPECT_TRUE(polygon.fillOn);
    EXPECT_FALSE(polygon.ApplyPropertyUpdate(update));
    polygon.lineOn = false;
    // A polygon is invisible only when both outline and fill are off.
    EXPECT_FALSE(polygon.IsInvisible());
    polygon.fillOn = false;
    EXPECT_TRUE(polygon.IsInvisible());
    // Without an outline the pen only serves hit tests and bounds.
    EXPECT_EQ(polygon.CreatePen().widthF(), 1.0);
    EXPECT_EQ(polygon.CreatePen().color(), QColor(Qt::black));
}

TEST(LineItem, InfoListsPointsAndSegmentKinds)
{
    CProjectData project;
    project.data = std::make_shared<CCData>();
    project.data->items.push_back(
        MakeLine({{0, 0}, {10, 0}, {20, 5}, {30, 0}}, {Straight(), Arc(-0.25f), Bezier(0.5f, 0.5f, 0.5f, -0.5f)}));
    project.data->items.push_back(CCPolygonItem::Create(
        {{0, 0}, {10, 0}, {0, 10}}, {Straight(), Straight(), Arc(0.1f)}, CCClosedShapeProperty()));
    // Saved to a project file and described by the editor's --info mode.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lines.PlexaProject"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        CArchive ar(&file, CArchive::Store);
        project.Serialize(ar);
        ar.Flush();
    }
    QProcess process;
    process.start(plexa::test::PlexaBinary(), {QStringLiteral("--info"), path});
    // The process gets 30 seconds. A nonzero exit prints its stderr to help find the failure.
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray items = QJsonDocument::fromJson(process.readAllStandardOutput())
                                 .object()
                                 .value(QStringLiteral("items"))
                                 .toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject line = items[0].toObject();
    EXPECT_EQ(line.value(QStringLiteral("class")).toString(), QStringLiteral("CCLineItem"));
    EXPECT_EQ(line.value(QStringLiteral("points")).toArray().size(), 4);
    // Points are [x, y] pairs, so index [2][1] is the y of (20,5).
    EXPECT_EQ(line.value(QStringLiteral("points")).toArray()[2].toArray()[1].toDouble(), 5.0);
    const QJsonArray segments = line.value(QStringLiteral("segments")).toArray();
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[1].toObject().value(QStringLiteral("kind")).toInt(), 1);
    // Segment 1 is the arc, listed with kind 1 and its bulge; segment 2 is the Bezier, listed with
    // shape "bezier".
    EXPECT_EQ(segments[1].toObject().value(QStringLiteral("bulge")).toDouble(), -0.25);
    EXPECT_EQ(segments[2].toObject().value(QStringLiteral("shape")).toString(), QStringLiteral("bezier"));
    EXPECT_FALSE(line.value(QStringLiteral("closed")).toBool());
    EXPECT_TRUE(items[1].toObject().value(QStringLiteral("closed")).toBool());
}

} // namespace

namespace {

TEST(PolygonItem, FillIsHitInsideTheOutlineOnly)
{
    // A concave "L": its notch lies inside the stroke bounds but outside.
    CCClosedShapeProperty style;
    style.fillOn = true;
    auto straight = std::make_shared<CCLinearLineElement>();
    // The L leaves a notch at x and y from 40 to 100, which lies inside the bounds but outside the
    // fill.
    auto polygon = CCPolygonItem::Create({{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}},
                                         std::vector<std::shared_ptr<CCLineElement>>(6, straight),
                                         style);
    ASSERT_TRUE(polygon);
    CHitTestParam param;
    param.tolerance = 3.0;
    // Each call moves the probe point and hit-tests with tolerance 3, optionally in the handle
    // pass.
    auto at = [&](double x, double y, bool withHandles = false) {
        param.x = x;
        param.y = y;
        return polygon->HitTest(param, withHandles);
    };
    auto inside = at(20, 20);
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->hit);
    // A fill hit has distance 0 and is reported as a line-item hit result.
    EXPECT_EQ(inside->distance, 0.0f);
    EXPECT_EQ(inside->cursorKind, 9);
    EXPECT_TRUE(IsKind<CHitTestResultLineItemBase>(*inside));
    // (70,70) is 30 units from the nearest edge, well past the 3-unit tolerance, and the fill does
    // not cover it.
    EXPECT_FALSE(at(70, 70));            // in the notch
    EXPECT_FALSE(at(150, 20));           // outside the bounds
    EXPECT_FALSE(at(20, 20, true));      // the handle pass does not test the fill
    polygon->fillOn = false;
    // With the fill off, (20,20) is 20 units from every edge, so nothing is hit.
    EXPECT_FALSE(at(20, 20));
}

TEST(PolygonItem, RectFramedShapesConvertThroughTheirOutline)
{
    auto rect = CCItemFactory::CreateItemForLoad(CCTypeId::RoundRectItem);
    ASSERT_TRUE(rect);
    auto& frame = static_cast<CCRectItemBase&>(*rect);
    frame.SetFrame(QRectF(0, 0, 200, 100));
    frame.fillOn = true;
    frame.fill = CCColorSpec::SolidColor(0xFF123456u);
    // The command supplies an action that replaces the item at the given index of the data.
    auto convert = rect->OnCommand(CCCommand::ConvertToPolygon);
    ASSERT_TRUE(convert && convert->action);
    CCData data;
    data.items.push_back(rect);
    ASSERT_TRUE(convert->action(data, 0));
    auto polygon = KindCast<CCPolygonItem>(data.items[0]);
    ASSERT_TRUE(polygon);
    // A closed outline has one segment per point.
    EXPECT_EQ(polygon->points.size(), polygon->segments.size());
    EXPECT_EQ(polygon->fill.color, 0xFF123456u);
    int arcs = 0;
    for (const LineSegment& s : polygon->segments)
        arcs += s.element->GetKind() == CCLineElementKind::Arc;
    // The straight sides stay linear while each rounded corner becomes one arc.
    EXPECT_EQ(arcs, 4);                  // one per rounded corner
    const QRectF bounds = polygon->GetBounds();
    // The arcs are rebuilt from floats, so the edges are checked only to 1e-4.
    EXPECT_NEAR(bounds.left(), 0.0, 1e-4);
    EXPECT_NEAR(bounds.right(), 200.0, 1e-4);
    EXPECT_NEAR(bounds.bottom(), 100.0, 1e-4);

    // Outlines whose points and segments do not pair up make nothing.
    CCPolygonOutline broken;
    broken.points = {{0, 0}, {10, 0}, {0, 10}};
    broken.elements = {CCOutlineElement::MakeLinear()};
    // Three points with only one element cannot pair up, so the factory returns null.
    EXPECT_FALSE(CCItemFactory::CreatePolygonItem(broken, CCClosedShapeProperty()));
}

} // namespace
