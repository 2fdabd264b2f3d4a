/*
 * Tests the compound shape classes: regular polygon, star, curved star, explosion, block arrow,
 * grid, and rectangle and sector balloons. It checks their stored records, kind ids, placement
 * tools, the --info listing, and the geometry and control-point drags of each shape. Store writes
 * an item through Serialize into bytes, and Reload creates an empty item of the same type and
 * reads those bytes back. Make builds an item through the factory's load path and gives it a
 * frame. DragControl performs a whole handle drag and hands back the press result.
 */
#include "ItemTestSupport.h"
#include "../common/TestSupport.h"
#include "archive/CArchive.h"
#include "items/CCBlockArrowItem.h"
#include "items/CCCurvedStarShapeItem.h"
#include "items/CCExplosionShapeItem.h"
#include "items/CCGeometry.h"
#include "items/CCGridItem.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CCRectBalloonItem.h"
#include "items/CCRegularNGonItem.h"
#include "items/CCSectorBalloonItem.h"
#include "items/CCStarShapeItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "model/CCData.h"
#include "model/CCItemFactory.h"
#include "model/CProjectData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// The eight compound type ids, used where every class must pass the same check.
const int kCompoundTypes[] = {CCTypeId::RegularNGonItem,    CCTypeId::StarShapeItem,
                              CCTypeId::CurvedStarShapeItem, CCTypeId::ExplosionShapeItem,
                              CCTypeId::BlockArrowItem,      CCTypeId::GridItem,
                              CCTypeId::RectBalloonItem,     CCTypeId::SectorBalloonItem};

QByteArray Store(CCItem& item)
{
    return StoreToBytes([&item](CArchive& ar) { item.Serialize(ar); });
}

template <typename T = CCItem>
std::shared_ptr<T> Reload(int type, const QByteArray& bytes)
{
    auto item = CCItemFactory::CreateItemForLoad(type);
    // A failed read answers null, which the damaged-record test relies on; a successful read is
    // still null if KindCast rejects the type.
    if (!LoadFromBytes(bytes, [&item](CArchive& ar) { item->Serialize(ar); }))
        return nullptr;
    return KindCast<T>(item);
}

template <typename T>
std::shared_ptr<T> Make(int type, const QRectF& frame)
{
    // The result of KindCast is used without a check, so T must match the created type.
    auto item = KindCast<T>(CCItemFactory::CreateItemForLoad(type));
    item->SetFrame(frame);
    return item;
}

CCRectLineItemBase::COutline OutlineOf(const CCRectLineItemBase& item)
{
    return item.OutlineFor(item.GetFrame());
}

QPointF Canvas(const CCRectLineItemBase& item, const CCUnitPoint& p)
{
    return CCRectLineItemBase::MapUnit(item.GetFrame(), p);
}

// Presses control point `index` of `item` and drags it by the pointer to `to`.
std::shared_ptr<COnMouseSelectResultItem> DragControl(CCRectLineItemBase& item, int index,
                                                      QPointF to, int keys = 0)
{
    const QPointF at = Canvas(item, OutlineOf(item).controlPoints[index]);
    const CHitTestParam param = Param(at.x(), at.y(), 5.0, true);
    // The hit test must report this control point, otherwise the drag is skipped and the failure
    // recorded.
    auto hit = KindCast<CHitTestResultRectLineItemBase>(item.HitTest(param, true));
    EXPECT_TRUE(hit && hit->controlPoint == index) << index;
    if (!hit || hit->controlPoint != index)
        return nullptr;
    auto select = item.OnMouseSelect(nullptr, param, keys, hit);
    item.TrackHandleDrag(to, keys, hit);
    item.ApplyHandleDrag(hit);
    return select;
}

// ---- records, kinds, factory ---------------------------------------------------------

TEST(CompoundShapeRecords, EveryShapeRoundTripsByteForByte)
{
    for (int type : kCompoundTypes) {
        // Fractional frame values and rotation make rounding in the stored floats show up as a
        // byte difference.
        auto item = Make<CCRectItemBase>(type, QRectF(10.25, 20.5, 130.75, 61.125));
        // The InitForTool result is ignored, since some types refuse the tool number and keep
        // their defaults.
        item->InitForTool(type == CCTypeId::RegularNGonItem ? 9 : 27);
        item->rotation = 3210.5f;
        item->fillOn = true;
        const QByteArray first = Store(*item);
        auto loaded = Reload<CCRectItemBase>(type, first);
        ASSERT_TRUE(loaded) << type;
        // Load-then-store, clone-then-store and a repeated store must all match the first bytes
        // exactly.
        EXPECT_EQ(Store(*loaded), first) << type;
        EXPECT_EQ(Store(*item->Clone()), first) << type;
        EXPECT_EQ(Store(*item), first) << type;   // storing twice changes nothing
    }
}

TEST(CompoundShapeRecords, RecordTailsCarryTheClassParameters)
{
    struct Case { int type; const char* tail; } cases[] = {
        {CCTypeId::StarShapeItem, "3E 0000 05000000 9A99993E"},            // 5, 0.3
        {CCTypeId::CurvedStarShapeItem, "3E 0000 0C000000 3333333F"},      // 12, 0.7
        {CCTypeId::GridItem, "88 0000 00000000 00000000 0000C842 0000C842 00000000"
                             "80 0000 02000000 02000000"},
        {CCTypeId::BlockArrowItem, "9A 0000 3333333F 0000003F 00 00000000"},
        {CCTypeId::RectBalloonItem, "33 0000 CDCCCC3D 0000FA45 00007A44 00000000 C3F5283F"},
        {CCTypeId::SectorBalloonItem, "66 0000 00A00C46 00C0DA45"             // 9000, 7000
                                      "CF 0000 0000FA45 00007A44 00000000 C3F5283F"},
    };
    for (const Case& c : cases) {
        auto item = Make<CCRectItemBase>(c.type, QRectF(0, 0, 100, 100));
        // Each item keeps its default parameters, and only the end of its record is compared, so
        // the shared base fields need not be spelt out.
        EXPECT_TRUE(Store(*item).endsWith(Hex(c.tail))) << c.type;
    }
    auto polygon = Make<CCRegularNGonItem>(CCTypeId::RegularNGonItem, QRectF(0, 0, 100, 100));
    ASSERT_TRUE(polygon->InitForTool(5));
    const float aspect = polygon->naturalAspect;
    QByteArray tail = Hex("F9 0000 03000000");
    // The float's in-memory bytes are appended, so the expectation follows whatever aspect
    // InitForTool(5) computed.
    tail.append(reinterpret_cast<const char*>(&aspect), 4);
    EXPECT_TRUE(Store(*polygon).endsWith(tail));
}

TEST(CompoundShapeRecords, DamagedCountsFailOrStayHarmless)
{
    auto explosion = Make<CCExplosionShapeItem>(CCTypeId::ExplosionShapeItem, QRectF(0, 0, 50, 50));
    QByteArray bytes = Store(*explosion);
    // The jitter count sits 4 + 12 * 4 bytes before the end.
    const qsizetype count = bytes.size() - 12 * 4 - 4;
    // The assertion confirms the offset really lands on the stored count before it is altered.
    ASSERT_EQ(bytes.mid(count, 4), Hex("0C000000"));
    QByteArray huge = bytes;
    // An oversized count must make the load fail rather than try to read that many values.
    huge.replace(count, 4, Hex("FFFFFF7F"));
    EXPECT_FALSE(Reload(CCTypeId::ExplosionShapeItem, huge));
    // A record cut short by two bytes must also fail to load.
    EXPECT_FALSE(Reload(CCTypeId::ExplosionShapeItem, bytes.left(bytes.size() - 2)));

    // A point count no menu gives builds nothing instead of a huge outline.
    auto star = Make<CCStarShapeItem>(CCTypeId::StarShapeItem, QRectF(0, 0, 50, 50));
    star->pointCount = 0x7FFFFFFF;
    EXPECT_EQ(OutlineOf(*star).points.size(), 2);   // the diagonal stand-in
    // A grid count out of the dialog's range is drawn limited to it.
    auto grid = Make<CCGridItem>(CCTypeId::GridItem, QRectF(0, 0, 50, 50));
    grid->columns = 1000000;
    grid->rows = -3;
    // Out-of-range counts are held to 64 and 1 when drawn, but the stored field keeps its raw
    // value through a round trip.
    EXPECT_EQ(grid->DrawnColumns(), 64);
    EXPECT_EQ(grid->DrawnRows(), 1);
    auto loaded = Reload<CCGridItem>(CCTypeId::GridItem, Store(*grid));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->columns, 1000000);
}

TEST(CompoundShapeKinds, KindsAnswerForTheirPathToCCItem)
{
    // Each case lists kind ids the item must accept along its class chain and nearby ids it must
    // reject.
    struct Case { int type; std::vector<int> yes; std::vector<int> no; } cases[] = {
        {CCTypeId::CurvedStarShapeItem, {102710, 102700, 102000, 100000, 0}, {102720, 101000}},
        {CCTypeId::ExplosionShapeItem, {102720, 102700, 102000, 100000, 0}, {102710}},
        {CCTypeId::SectorBalloonItem, {102510, 102500, 102000, 100000, 0}, {102600}},
        {CCTypeId::RectBalloonItem, {102600, 102000, 100000, 0}, {102500, 101100}},
        {CCTypeId::GridItem, {103000, 100000, 0}, {101000, 102000}},
        {CCTypeId::RegularNGonItem, {102200, 102000, 100000, 0}, {102400}},
        {CCTypeId::BlockArrowItem, {102800, 102000, 100000, 0}, {102900}},
    };
    for (const Case& c : cases) {
        auto item = CCItemFactory::CreateItem(c.type);
        ASSERT_TRUE(item) << c.type;
        EXPECT_EQ(item->GetTypeId(), c.type);
        for (int id : c.yes)
            EXPECT_TRUE(item->IsKindOf(id)) << c.type << " " << id;
        for (int id : c.no)
            EXPECT_FALSE(item->IsKindOf(id)) << c.type << " " << id;
    }
}

TEST(CompoundShapeFactory, PlacementToolsMakeTheirItems)
{
    // Tool 6 is skipped and its table slot holds 0; the remaining tools map to corner counts 3,
    // then 5 to 12.
    const int corners[] = {3, 0, 5, 6, 7, 8, 9, 10, 11, 12};   // tools 5-14 (6 is the triangle)
    for (int tool = 5; tool <= 14; ++tool) {
        if (tool == 6)
            continue;
        auto polygon = KindCast<CCRegularNGonItem>(
            CCItemFactory::CreateItemForTool(tool));
        ASSERT_TRUE(polygon) << tool;
        EXPECT_EQ(polygon->cornerCount, corners[tool - 5]);
        // The cached outline holds exactly one point per corner.
        EXPECT_EQ(polygon->outlinePoints.size(), corners[tool - 5]);
    }
    const int types[] = {CCTypeId::SectorBalloonItem, CCTypeId::RectBalloonItem,
                         CCTypeId::StarShapeItem, CCTypeId::CurvedStarShapeItem,
                         CCTypeId::ExplosionShapeItem};
    // Tools 18 to 22 make the five types in this order, all with the same placement cursor.
    for (int tool = 18; tool <= 22; ++tool) {
        auto item = CCItemFactory::CreateItemForTool(tool);
        ASSERT_TRUE(item) << tool;
        EXPECT_EQ(item->GetTypeId(), types[tool - 18]);
        EXPECT_EQ(item->GetPlacementCursorIndex(), 11);
    }
    for (int tool = 23; tool <= 28; ++tool) {
        auto arrow = KindCast<CCBlockArrowItem>(CCItemFactory::CreateItemForTool(tool));
        ASSERT_TRUE(arrow) << tool;
        EXPECT_EQ(arrow->vertical, tool >= 26);
        // Tools 23 to 28 run through head modes 0, 1, 2 twice, first horizontal and then vertical
        // from tool 26.
        EXPECT_EQ(arrow->headMode, (tool - 23) % 3);
    }
    // Items refuse the tools of other classes.
    EXPECT_FALSE(CCItemFactory::CreateItem(CCTypeId::RegularNGonItem)->InitForTool(6));
    EXPECT_FALSE(CCItemFactory::CreateItem(CCTypeId::BlockArrowItem)->InitForTool(22));
    EXPECT_FALSE(CCItemFactory::CreateItem(CCTypeId::SectorBalloonItem)->InitForTool(17));

    // The grid dialog's counts make the grid; counts outside 1-64 make none.
    auto grid = KindCast<CCGridItem>(CCItemFactory::CreateGridItem(3, 64));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columns, 3);
    EXPECT_EQ(grid->rows, 64);
    // Both counts must lie in 1 to 64; 0 or 65 makes no grid.
    EXPECT_FALSE(CCItemFactory::CreateGridItem(0, 2));
    EXPECT_FALSE(CCItemFactory::CreateGridItem(2, 65));
    auto plain = KindCast<CCGridItem>(CCItemFactory::CreateItemForTool(29));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->columns, 2);
    EXPECT_EQ(plain->rows, 2);
}

TEST(CompoundShapeInfo, InfoListsEachShapesParameters)
{
    CProjectData project;
    project.data = std::make_shared<CCData>();
    for (int type : kCompoundTypes) {
        auto item = Make<CCRectItemBase>(type, QRectF(1, 2, 30, 40));
        // Tool 5 makes the polygon a triangle and tool 24 makes the block arrow head mode 1; the
        // other classes keep their defaults.
        item->InitForTool(type == CCTypeId::RegularNGonItem ? 5 : 24);
        project.data->items.push_back(item);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("compound.PlexaProject"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(StoreToBytes([&project](CArchive& ar) { project.Serialize(ar); }));
    file.close();

    QProcess process;
    // The built binary is run on the saved project, and its JSON output is read only after it
    // exits with code 0 within 30 s.
    process.start(PlexaBinary(), {QStringLiteral("--info"), path});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray items = QJsonDocument::fromJson(process.readAllStandardOutput())
                                 .object()[QStringLiteral("items")]
                                 .toArray();
    ASSERT_EQ(items.size(), 8);
    const auto field = [&items](int i, const char* name) -> QJsonValue {
        return items[i].toObject()[QString::fromLatin1(name)];
    };
    // Items are listed in the order they were added, so index i is the i-th type of
    // kCompoundTypes.
    EXPECT_EQ(field(0, "class").toString(), QStringLiteral("CCRegularNGonItem"));
    EXPECT_EQ(field(0, "corners").toInt(), 3);
    EXPECT_EQ(field(1, "points").toInt(), 5);
    EXPECT_NEAR(field(2, "innerRatio").toDouble(), 0.7, 1e-6);
    EXPECT_EQ(field(3, "jitterCount").toInt(), 12);
    EXPECT_EQ(field(4, "headMode").toInt(), 1);
    EXPECT_EQ(field(5, "columns").toInt(), 2);
    EXPECT_EQ(field(6, "tailAngle").toDouble(), 8000.0);
    EXPECT_NEAR(field(7, "tipDistance").toDouble(), 0.66, 1e-6);
    EXPECT_EQ(field(7, "controlPoints").toArray().size(), 3);
}

// ---- stars -------------------------------------------------------------------------------

TEST_F(ItemTest, PentagramTouchesItsFrameAndAdjustsToItsAspect)
{
    auto star = Make<CCStarShapeItem>(CCTypeId::StarShapeItem, QRectF(0, 0, 100, 100));
    const auto o = OutlineOf(*star);
    // Ten points alternate outer and inner, starting with the top outer point.
    ASSERT_EQ(o.points.size(), 10);
    EXPECT_NEAR(Canvas(*star, o.points[0]).x(), 50, 1e-4);   // top point
    EXPECT_NEAR(Canvas(*star, o.points[0]).y(), 0, 1e-4);
    // The star is scaled so its outer box fills the frame, so outer points touch every side.
    EXPECT_NEAR(Canvas(*star, o.points[4]).y(), 100, 1e-4);  // the two lower points
    EXPECT_NEAR(Canvas(*star, o.points[6]).y(), 100, 1e-4);
    EXPECT_NEAR(Canvas(*star, o.points[2]).x(), 100, 1e-4);
    EXPECT_NEAR(Canvas(*star, o.points[8]).x(), 0, 1e-4);
    // Inner points at k = 0.3 of the outer radius.
    CCStarShapeItem::CBox box;
    ASSERT_TRUE(star->OuterBox(box));
    // OuterBox holds the star's extent in unit-radius space; sy is pixels per unit vertically, and
    // the centre lies -minY * sy below the top.
    const double sy = 100.0 / (box.maxY - box.minY);
    const QPointF centre(50, -box.minY * sy);
    const QPointF inner = Canvas(*star, o.points[1]);
    // Dividing each offset by its own axis scale undoes the frame stretch before the radius is
    // measured.
    EXPECT_NEAR(std::hypot((inner.x() - centre.x()) / (100.0 / (box.maxX - box.minX)),
                           (inner.y() - centre.y()) / sy), 0.3, 1e-5);
    // The control point sits on the axis at k above the centre.
    EXPECT_NEAR(Canvas(*star, o.controlPoints[0]).y(), centre.y() - 0.3 * sy, 1e-4);
    EXPECT_EQ(star->GetContextMenu(), CCMenu::Star);

    // The pentagram's box is 2 sin 72 = 1.902 wide and 1 + cos 36 = 1.809 high, so height over
    // width is 0.9511, and AdjustAspect keeps the width and sets the height to 95.11.
    EXPECT_NEAR(star->GetNaturalAspect(), 0.9511, 1e-4);
    ASSERT_TRUE(star->OnCommand(CCCommand::AdjustAspect));
    star->ExecuteCommand(CCCommand::AdjustAspect);
    EXPECT_EQ(star->width, 100.0f);
    EXPECT_NEAR(star->height, 95.11, 0.01);
}

TEST_F(ItemTest, PointCountCommandsKeepTheStarsCentreAndRadius)
{
    const struct { int command, count; } table[] = {
        {32897, 3}, {32906, 12}, {32907, 14}, {32912, 24}, {32914, 26}, {32919, 36}, {32913, 0}};
    for (const auto& row : table)
        EXPECT_EQ(CCStarShapeItem::PointCountForCommand(row.command), row.count) << row.command;

    for (float rotation : {0.0f, 9000.0f, -3000.0f}) {
        auto star = Make<CCStarShapeItem>(CCTypeId::StarShapeItem, QRectF(10, 20, 100, 100));
        star->rotation = rotation;
        const auto topPoint = [&star] {
            const QPointF top = Canvas(*star, OutlineOf(*star).points[0]);
            return CCGeometry::RotatePoint(top, star->GetCenter(), star->rotation / 100.0);
        };
        CCStarShapeItem::CBox box;
        ASSERT_TRUE(star->OuterBox(box));
        // origin is the unit-circle centre in canvas pixels before rotation; it is then rotated
        // about the frame centre like the drawing.
        const QPointF origin(10 - box.minX * 100 / (box.maxX - box.minX),
                             20 - box.minY * 100 / (box.maxY - box.minY));
        const QPointF centre = CCGeometry::RotatePoint(origin, star->GetCenter(), rotation / 100.0);
        const QPointF top = topPoint();

        CCmdUI ui;
        ASSERT_TRUE(star->UpdateCommandUI(32900, ui));
        EXPECT_EQ(ui.check, 0);
        ASSERT_TRUE(star->OnCommand(32900));   // 5 -> 6 points
        // Going from 5 to 6 points refits the frame so the centre and pixel radius stay fixed.
        star->ExecuteCommand(32900);
        EXPECT_EQ(star->pointCount, 6);
        star->UpdateCommandUI(32900, ui);
        EXPECT_EQ(ui.check, 1);
        // A command for the count already set answers false, and the unhandled command is not
        // offered.
        EXPECT_FALSE(star->OnCommand(32900));   // already 6
        EXPECT_FALSE(star->UpdateCommandUI(32913, ui));

        // The top point stays: same centre, same radius in pixels.
        EXPECT_NEAR(topPoint().x(), top.x(), 1e-3) << rotation;
        EXPECT_NEAR(topPoint().y(), top.y(), 1e-3) << rotation;
        ASSERT_TRUE(star->OuterBox(box));
        const QPointF after(star->x - box.minX * star->width / (box.maxX - box.minX),
                            star->y - box.minY * star->height / (box.maxY - box.minY));
        const QPointF turned = CCGeometry::RotatePoint(after, star->GetCenter(), rotation / 100.0);
        EXPECT_NEAR(turned.x(), centre.x(), 1e-3);
        EXPECT_NEAR(turned.y(), centre.y(), 1e-3);
        // The radius stays 100 / (1 + cos 36) px; six points span 2 radii high and sqrt 3 radii
        // wide, which gives these frame sizes.
        EXPECT_NEAR(star->height, 100.0 * 2.0 / (1.0 + std::cos(M_PI / 5.0)), 1e-3);
        EXPECT_NEAR(star->width, 100.0 * std::sqrt(3.0) / (2.0 * std::sin(2.0 * M_PI / 5.0)), 1e-3);
    }
}

TEST_F(ItemTest, StarControlPointSetsTheInnerRatioFromItsHeight)
{
    auto star = MakeShape<CCStarShapeItem>(QRectF(0, 0, 100, 100));
    CCStarShapeItem::CBox box;
    ASSERT_TRUE(star->OuterBox(box));
    const double sy = 100.0 / (box.maxY - box.minY);
    // Half a radius above the centre, pulled sideways: only the height counts.
    DragControl(*star, 0, QPointF(80, -box.minY * sy - 0.5 * sy));
    EXPECT_NEAR(star->innerRatio, 0.5, 1e-5);
    DragControl(*star, 0, QPointF(50, -500));
    // Pulling far past the top holds the ratio at 2.0, and pulling far below holds it at 0.
    EXPECT_FLOAT_EQ(star->innerRatio, 2.0f);
    auto curved = MakeShape<CCCurvedStarShapeItem>(QRectF(0, 0, 100, 100));
    DragControl(*curved, 0, QPointF(50, 400));
    EXPECT_FLOAT_EQ(curved->innerRatio, 0.0f);
}

TEST_F(ItemTest, CurvedStarSidesArePulledTowardsTheCentre)
{
    auto star = MakeShape<CCCurvedStarShapeItem>(QRectF(0, 0, 200, 100));
    const auto o = OutlineOf(*star);
    ASSERT_EQ(o.points.size(), 12);
    ASSERT_EQ(o.controlPoints.size(), 1);
    const QPointF centre(100, 50);   // twelve points: a symmetric box
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(o.elements[i].kind, CCOutlineElement::Bezier);
        const QPointF from = Canvas(*star, o.points[i]);
        const QPointF to = Canvas(*star, o.points[(i + 1) % 12]);
        QPointF c1, c2;
        o.elements[i].BezierControls(from, to, c1, c2);
        // Controls at k = 0.7 of the way from the centre to each end.
        const QPointF e1 = centre + 0.7 * (from - centre), e2 = centre + 0.7 * (to - centre);
        EXPECT_NEAR(c1.x(), e1.x(), 1e-3);
        EXPECT_NEAR(c1.y(), e1.y(), 1e-3);
        EXPECT_NEAR(c2.x(), e2.x(), 1e-3);
        EXPECT_NEAR(c2.y(), e2.y(), 1e-3);
    }
    EXPECT_NEAR(star->GetNaturalAspect(), 1.0, 1e-12);
}

TEST_F(ItemTest, ExplosionKeepsItsOutlineAndANewOneDiffers)
{
    auto first = MakeShape<CCExplosionShapeItem>(QRectF(0, 0, 100, 100));
    auto second = MakeShape<CCExplosionShapeItem>(QRectF(0, 0, 100, 100));
    ASSERT_EQ(first->jitter.size(), 12);
    // Two new explosions get different jitter values, so their outlines differ.
    EXPECT_NE(first->jitter, second->jitter);
    EXPECT_NE(OutlineOf(*first).points, OutlineOf(*second).points);

    // Outer points lie between (1 + k) / 2 and 1 of the radius.
    CCStarShapeItem::CBox box;
    ASSERT_TRUE(first->OuterBox(box));
    for (int i = 0; i < 12; ++i) {
        // Outer point i points at i * 30 degrees measured from straight up.
        const double a = i * 2.0 * M_PI / 12 - M_PI / 2.0;
        const CCUnitPoint p = OutlineOf(*first).points[2 * i];
        // The unit point is mapped back into the star's unit-radius space through OuterBox before
        // its radius is taken.
        const double sx = p.u * (box.maxX - box.minX) + box.minX;
        const double sy = p.v * (box.maxY - box.minY) + box.minY;
        const double r = std::hypot(sx, sy);
        EXPECT_GE(r, 0.65 - 1e-6);
        EXPECT_LE(r, 1.0 + 1e-6);
        EXPECT_NEAR(sx / r, std::cos(a), 1e-5);
        EXPECT_NEAR(sy / r, std::sin(a), 1e-5);
    }

    auto loaded = Reload<CCExplosionShapeItem>(CCTypeId::ExplosionShapeItem, Store(*first));
    ASSERT_TRUE(loaded);
    // Reload and Clone both carry the jitter values, so the outline is reproduced exactly.
    EXPECT_EQ(loaded->jitter, first->jitter);
    EXPECT_EQ(OutlineOf(*loaded).points, OutlineOf(*first).points);
    auto copy = std::static_pointer_cast<CCExplosionShapeItem>(first->Clone());
    EXPECT_EQ(OutlineOf(*copy).points, OutlineOf(*first).points);

    // Fewer points keep the values; more points add fresh ones after them.
    const QVector<quint32> before = first->jitter;
    first->SetPointCount(5);
    EXPECT_EQ(first->jitter, before);
    // Growing from 12 to 20 keeps the first 12 values and appends new ones.
    first->SetPointCount(20);
    ASSERT_EQ(first->jitter.size(), 20);
    EXPECT_EQ(first->jitter.mid(0, 12), before);
}

// ---- regular polygon -----------------------------------------------------------------

TEST(CompoundShapes, RegularPolygonsStandOnAFlatEdge)
{
    CCRegularNGonItem triangle;
    ASSERT_TRUE(triangle.InitForTool(5));
    ASSERT_EQ(triangle.outlinePoints.size(), 3);
    EXPECT_NEAR(triangle.outlinePoints[0].u, 0.0, 1e-6);
    EXPECT_NEAR(triangle.outlinePoints[0].v, 1.0, 1e-6);
    EXPECT_NEAR(triangle.outlinePoints[1].u, 0.5, 1e-6);   // apex up
    EXPECT_NEAR(triangle.outlinePoints[1].v, 0.0, 1e-6);
    EXPECT_NEAR(triangle.outlinePoints[2].u, 1.0, 1e-6);
    EXPECT_NEAR(triangle.outlinePoints[2].v, 1.0, 1e-6);
    // The triangle is 1.5 circumradii high and sqrt 3 wide, so its aspect is 1.5 / sqrt 3, and it
    // has no control points.
    EXPECT_NEAR(triangle.GetNaturalAspect(), 1.5 / std::sqrt(3.0), 1e-6);
    EXPECT_TRUE(triangle.controlPoints.isEmpty());

    CCRegularNGonItem square;
    ASSERT_TRUE(square.SetCornerCount(4));
    for (const CCUnitPoint& p : square.outlinePoints) {
        // Every corner of the square lies on a side of the unit box.
        EXPECT_NEAR(std::min(std::fabs(p.u), std::fabs(1 - p.u)), 0.0, 1e-6);
        EXPECT_NEAR(std::min(std::fabs(p.v), std::fabs(1 - p.v)), 0.0, 1e-6);
    }
    EXPECT_NEAR(square.GetNaturalAspect(), 1.0, 1e-6);
    CCRegularNGonItem hexagon;
    ASSERT_TRUE(hexagon.InitForTool(8));
    EXPECT_NEAR(hexagon.GetNaturalAspect(), std::sqrt(3.0) / 2.0, 1e-6);   // flat top and bottom
    // A count of 2 is refused and the corner count stays at 6.
    EXPECT_FALSE(hexagon.SetCornerCount(2));
    EXPECT_EQ(hexagon.cornerCount, 6);
    hexagon.naturalAspect = std::nanf("");
    // A NaN stored aspect falls back to 1.0.
    EXPECT_EQ(hexagon.GetNaturalAspect(), 1.0);
    EXPECT_EQ(hexagon.GetContextMenu(), CCMenu::RectFramed);
}

// ---- block arrow -----------------------------------------------------------------------

TEST(CompoundShapes, BlockArrowOutlinesForEachHeadMode)
{
    using P = CCUnitPoint;
    struct Case {
        int mode;
        bool vertical;
        QRectF frame;
        QVector<P> points;
        QVector<P> controls;
    } cases[] = {
        // Head 0.7 x 100 on a 200 long arrow: B = 0.35.
        {0, false, {0, 0, 200, 100},
         {{0, 0.75f}, {0, 0.25f}, {0.65f, 0.25f}, {0.65f, 0}, {1, 0.5f}, {0.65f, 1}, {0.65f, 0.75f}},
         {{0.65f, 0}, {0, 0.25f}}},
        {1, false, {0, 0, 200, 100},
         {{0.35f, 0.75f}, {0.35f, 1}, {0, 0.5f}, {0.35f, 0}, {0.35f, 0.25f}, {1, 0.25f}, {1, 0.75f}},
         {{0.35f, 0}, {1, 0.25f}}},
        {2, false, {0, 0, 400, 100},
         {{0.175f, 0.75f}, {0.175f, 1}, {0, 0.5f}, {0.175f, 0}, {0.175f, 0.25f}, {0.825f, 0.25f},
          {0.825f, 0}, {1, 0.5f}, {0.825f, 1}, {0.825f, 0.75f}},
         {{0.175f, 0}, {0.825f, 0.25f}}},
        // Vertical: the same points with u and v exchanged.
        {0, true, {0, 0, 100, 200},
         {{0.75f, 0}, {0.25f, 0}, {0.25f, 0.65f}, {0, 0.65f}, {0.5f, 1}, {1, 0.65f}, {0.75f, 0.65f}},
         {{0, 0.65f}, {0.25f, 0}}},
        // Too short for two heads of full length: two half-length heads, no shaft.
        {2, false, {0, 0, 100, 100},
         {{0.5f, 0.75f}, {0.5f, 1}, {0, 0.5f}, {0.5f, 0}, {0.5f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0},
          {1, 0.5f}, {0.5f, 1}, {0.5f, 0.75f}},
         {{0.5f, 0}, {0.5f, 0.25f}}},
    };
    for (const Case& c : cases) {
        CCBlockArrowItem arrow;
        arrow.headMode = c.mode;
        arrow.vertical = c.vertical;
        arrow.SetFrame(c.frame);
        const auto o = OutlineOf(arrow);
        ASSERT_EQ(o.points.size(), c.points.size()) << c.mode;
        for (qsizetype i = 0; i < o.points.size(); ++i) {
            EXPECT_NEAR(o.points[i].u, c.points[i].u, 1e-6) << c.mode << " point " << i;
            EXPECT_NEAR(o.points[i].v, c.points[i].v, 1e-6) << c.mode << " point " << i;
            EXPECT_EQ(o.elements[i].kind, CCOutlineElement::Linear);
        }
        // The two handles are the head's back corner and the shaft's upper edge.
        ASSERT_EQ(o.controlPoints.size(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(o.controlPoints[i].u, c.controls[i].u, 1e-6) << c.mode;
            EXPECT_NEAR(o.controlPoints[i].v, c.controls[i].v, 1e-6) << c.mode;
        }
    }
    CCBlockArrowItem flat;
    CCRectLineItemBase::COutline o;
    // A zero-height frame makes BuildOutline answer false.
    EXPECT_FALSE(flat.BuildOutline(QRectF(0, 0, 100, 0), o));
}

TEST_F(ItemTest, BlockArrowControlPointsSetHeadLengthAndShaftWidth)
{
    auto arrow = MakeShape<CCBlockArrowItem>(QRectF(0, 0, 200, 100));
    // The head then spans 40 px, which is 0.4 of the 100 px height, the unit headLength is
    // measured in.
    DragControl(*arrow, 0, QPointF(160, 0));   // head back corner at u = 0.8
    EXPECT_FLOAT_EQ(arrow->headLength, 0.4f);
    // An edge at v = 0.4 leaves a centred shaft 1 - 2 * 0.4 = 0.2 wide.
    DragControl(*arrow, 1, QPointF(0, 40));    // upper shaft edge at v = 0.4
    EXPECT_FLOAT_EQ(arrow->shaftWidth, 0.2f);
    // Dragging past the middle gives the 0.05 minimum.
    DragControl(*arrow, 1, QPointF(0, 60));
    EXPECT_FLOAT_EQ(arrow->shaftWidth, 0.05f);
    // Dragging beyond the tail holds the head at the full 200 px length, 2.0 heights.
    DragControl(*arrow, 0, QPointF(-500, 0));
    EXPECT_FLOAT_EQ(arrow->headLength, 2.0f);   // the whole length

    auto both = MakeShape<CCBlockArrowItem>(QRectF(0, 0, 200, 100));
    both->headMode = CCBlockArrowItem::HeadsAtBoth;
    both->vertical = true;
    both->SetFrame(QRectF(0, 0, 100, 200));
    // With heads at both ends, 190 on a 200 px length is held to half the length, 100 px, which is
    // 1.0 in units of the 100 px width.
    DragControl(*both, 0, QPointF(0, 190));   // past the middle: half the length
    EXPECT_FLOAT_EQ(both->headLength, 1.0f);
}

// ---- grid ------------------------------------------------------------------------------

TEST(CompoundShapes, GridOffersItsCommands)
{
    auto grid = Make<CCGridItem>(CCTypeId::GridItem, QRectF(0, 0, 200, 100));
    CCmdUI ui;
    EXPECT_TRUE(grid->UpdateCommandUI(CCCommand::Coordinates, ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_TRUE(grid->UpdateCommandUI(CCCommand::AdjustAspect, ui));
    EXPECT_TRUE(ui.enabled);
    grid->ExecuteCommand(CCCommand::AdjustAspect);
    // AdjustAspect turns the 200 x 100 frame into a 100 x 100 square.
    EXPECT_EQ(grid->GetFrame(), QRectF(0, 0, 100, 100));
    // Inner lines of an unfilled grid can be picked like its outline.
    grid->SetCounts(2, 2);
    grid->lineOn = true;
    grid->lineWidth = 2.0f;
    grid->fillOn = false;
    // The distance is measured from the edge of the stroke: 3 px from the line minus half of the 2
    // px width gives 2, and 2 px from the outline gives 1.
    const struct { QPointF at; bool hit; double distance; } probes[] = {
        {{53, 20}, true, 2.0},   // 3 px beside the vertical line at x = 50
        {{50.5, 20}, true, 0.0}, // on it
        {{25, 47}, true, 2.0},   // beside the horizontal line at y = 50
        {{25, 25}, false, 0.0},  // inside a cell
        {{2, 25}, true, 1.0},    // the outline's band
    };
    for (const auto& probe : probes) {
        auto result = grid->HitTest(Param(probe.at.x(), probe.at.y(), 5.0), false);
        EXPECT_EQ(result && result->hit, probe.hit) << probe.at.x() << "," << probe.at.y();
        if (probe.hit && result) {
            EXPECT_NEAR(result->distance, probe.distance, 1e-6) << probe.at.x() << "," << probe.at.y();
        }
    }
    grid->SetCounts(1, 1);
    // A 1 x 1 grid has no inner line at x = 50, so the point in its single cell misses.
    EXPECT_FALSE(grid->HitTest(Param(53, 20, 5.0), false));

    EXPECT_FALSE(grid->SetCounts(65, 1));
    // A refused count leaves both counts as they were.
    EXPECT_EQ(grid->columns, 1);
    EXPECT_TRUE(grid->SetCounts(3, 3));
}

} // namespace
