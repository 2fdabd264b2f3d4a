/*
 * Tests the item base classes and the type tables. The base-class tests cover kind ids, exact
 * rotation, rotation folding, scaling, the aspect command, placement, cloning, KindCast and redraw
 * rectangles. The table tests check that the factory and the registry agree row by row and tool by
 * tool. MakeRect builds a rectangle item with a given frame for the value-based tests.
 */
#include "TestSupport.h"
#include "archive/CArchive.h"
#include "items/CCGeometry.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CCRectItem.h"
#include "items/CCRectLineItemBase.h"
#include "items/CCRoundRectItem.h"
#include "items/CIPUP.h"
#include "model/CCItemFactory.h"
#include "model/CCItemRegistry.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

CCRectItem MakeRect(float x, float y, float w, float h)
{
    CCRectItem item;
    item.SetFrame(QRectF(x, y, w, h));
    return item;
}

} // namespace

TEST(ItemBase, RectItemKinds)
{
    const CCRectItem rect;
    // The rectangle answers IsKindOf for these three ids and for none of the five below.
    for (int id : {0, 100000, 101000})
        EXPECT_TRUE(rect.IsKindOf(id)) << id;
    for (int id : {101100, 102000, 103000, 120000, 110000})
        EXPECT_FALSE(rect.IsKindOf(id)) << id;
    EXPECT_TRUE(rect.HasProperty(u"CCClosedShapeProperty"));
    EXPECT_FALSE(rect.HasProperty(u"CCLineProperty"));
}

TEST(ItemBase, QuarterTurnsAreExact)
{
    const QPointF c(10, 20);
    // Rotating (15, 20) by 90 about (10, 20) takes the offset (5, 0) to (0, 5), and 450 wraps to
    // the same result; quarter turns are compared exactly, with no rounding tolerance.
    EXPECT_EQ(CCGeometry::RotatePoint(QPointF(15, 20), c, 90), QPointF(10, 25));
    EXPECT_EQ(CCGeometry::RotatePoint(QPointF(15, 20), c, 180), QPointF(5, 20));
    EXPECT_EQ(CCGeometry::RotatePoint(QPointF(15, 20), c, -90), QPointF(10, 15));
    EXPECT_EQ(CCGeometry::RotatePoint(QPointF(15, 20), c, 450), QPointF(10, 25));
    const QPointF diagonal = CCGeometry::RotatePoint(QPointF(11, 20), c, 45);
    // A 45 degree turn of the offset (1, 0) gives (sqrt(0.5), sqrt(0.5)), checked within 1e-12.
    EXPECT_NEAR(diagonal.x(), 10 + std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(diagonal.y(), 20 + std::sqrt(0.5), 1e-12);
}

TEST(ItemBase, RotatingFourQuarterTurnsRestoresRotationAndFrame)
{
    CCRectItem item = MakeRect(10.5f, 20.25f, 30.0f, 40.0f);
    const QPointF pivot(3.0, 7.0);
    for (int i = 0; i < 4; ++i)
        item.RotateAbout(pivot, 9000.0f);
    EXPECT_EQ(item.rotation, 0.0f);
    EXPECT_EQ(item.GetFrame(), QRectF(10.5, 20.25, 30, 40));
}

TEST(ItemBase, RotationFoldsIntoRangeAndTurnsTheGradient)
{
    CCRectItem item = MakeRect(0, 0, 10, 10);
    item.rotation = 17000.0f;
    item.fill.kind = CCColorSpec::LinearGradient;
    item.fill.angle = 17000.0f;
    // 17000 + 2000 = 19000 folds to 19000 - 36000 = -17000, and a linear gradient's angle turns
    // with the item.
    item.Rotate(2000.0f);
    EXPECT_EQ(item.rotation, -17000.0f);
    EXPECT_EQ(item.fill.angle, -17000.0f);
    // Rotating keeps the centre of the 10 x 10 frame at (5, 5).
    EXPECT_EQ(item.GetCenter(), QPointF(5, 5));

    item.fill.kind = CCColorSpec::Solid;
    item.fill.angle = 0.0f;
    // -17000 - 2000 = -19000 folds to 17000, while a solid fill's angle is left at 0.
    item.Rotate(-2000.0f);
    EXPECT_EQ(item.rotation, 17000.0f);
    EXPECT_EQ(item.fill.angle, 0.0f);
}

TEST(ItemBase, ScaleAboutScalesFrameAndOutline)
{
    CCRectItem item = MakeRect(10, 10, 20, 30);
    item.lineWidth = 3.0f;
    item.rotation = 1234.0f;
    // Scaling by 2 about the origin maps (10, 10, 20, 30) to (20, 20, 40, 60) and doubles the line
    // width, leaving the rotation unchanged.
    item.ScaleAbout(QPointF(0, 0), 2.0);
    EXPECT_EQ(item.GetFrame(), QRectF(20, 20, 40, 60));
    EXPECT_EQ(item.lineWidth, 6.0f);
    EXPECT_EQ(item.rotation, 1234.0f);
}

TEST(ItemBase, AspectCommandMatchesTheNaturalAspect)
{
    struct Case
    {
        float w, h;
        bool enabled;
        float newW, newH;
    };
    // Both 200 x 100 and 100 x 200 become 100 x 100, taking the shorter side, and an item that is
    // already square has the command disabled and keeps its size.
    const Case cases[] = {{200, 100, true, 100, 100}, {100, 200, true, 100, 100},
                          {50, 50, false, 50, 50}};
    for (const Case& c : cases) {
        CCRectItem item = MakeRect(0, 0, c.w, c.h);
        CCmdUI ui;
        EXPECT_TRUE(item.UpdateCommandUI(CCCommand::AdjustAspect, ui));
        EXPECT_EQ(ui.enabled, c.enabled);
        const auto answer = item.OnCommand(CCCommand::AdjustAspect);
        EXPECT_EQ(answer != nullptr, c.enabled);
        if (answer) {
            EXPECT_TRUE(answer->applyAsChange);
        }
        // The command is executed even when disabled, so the size check also shows that a disabled
        // command changes nothing.
        item.ExecuteCommand(CCCommand::AdjustAspect);
        EXPECT_EQ(item.width, c.newW);
        EXPECT_EQ(item.height, c.newH);
    }
    CCmdUI coordinates;
    coordinates.enabled = false;
    // The Coordinates command comes back enabled even though the UI state passed in was disabled.
    EXPECT_TRUE(MakeRect(0, 0, 1, 1).UpdateCommandUI(CCCommand::Coordinates, coordinates));
    EXPECT_TRUE(coordinates.enabled);
}

TEST(ItemBase, PlacementWithoutAreaIsDiscarded)
{
    auto item = std::make_shared<CCRectItem>(MakeRect(0, 0, 0, 10));
    // A frame with zero width gives no item after placement; once it has area, the item itself is
    // returned.
    EXPECT_EQ(item->FinishPlacement(item), nullptr);
    item->width = 5;
    EXPECT_EQ(item->FinishPlacement(item), item);
    item->fillOn = true;
    item->lineOn = false;
    EXPECT_FALSE(item->IsInvisible());
    item->fillOn = false;
    // With both fill and outline off, the item is invisible.
    EXPECT_TRUE(item->IsInvisible());
}

TEST(ItemBase, CloneCopiesEveryFieldIntoANewItem)
{
    CCRectItem item = MakeRect(1, 2, 3, 4);
    item.fill = CCColorSpec::SolidColor(0xFF010203u);
    item.m_userWord = 77;
    const std::shared_ptr<CCItem> copy = item.Clone();
    auto* rect = KindCast<CCRectItem>(copy.get());
    ASSERT_NE(rect, nullptr);
    EXPECT_NE(rect, &item);
    EXPECT_EQ(rect->GetFrame(), item.GetFrame());
    EXPECT_EQ(rect->fill, item.fill);
    EXPECT_EQ(rect->m_userWord, 77u);
}

TEST(ItemFactory, KnowsTheTypeTableAndTheTools)
{
    // Known ids map to class names, and an unknown id gives an empty name and no item, as do the
    // abstract ids in the loop below.
    EXPECT_EQ(CCItemFactory::ClassName(100103000), QStringLiteral("CCRhombusItem"));
    EXPECT_EQ(CCItemFactory::ClassName(104000), QString());
    EXPECT_EQ(CCItemFactory::CreateItem(104000), nullptr);
    for (int abstractId : {100000, 102000, 120000, 130000})
        EXPECT_EQ(CCItemFactory::CreateItem(abstractId), nullptr) << abstractId;

    // Tool indices 0 through 37 map to type ids, and 38 or -1 map to 0.
    EXPECT_EQ(CCItemFactory::TypeIdForTool(0), CCTypeId::TextItem);
    EXPECT_EQ(CCItemFactory::TypeIdForTool(4), CCTypeId::RhombusItem);
    EXPECT_EQ(CCItemFactory::TypeIdForTool(28), CCTypeId::BlockArrowItem);
    EXPECT_EQ(CCItemFactory::TypeIdForTool(36), CCTypeId::InsetItem);
    EXPECT_EQ(CCItemFactory::TypeIdForTool(37), CCTypeId::ConnectorItem);
    EXPECT_EQ(CCItemFactory::TypeIdForTool(38), 0);
    EXPECT_EQ(CCItemFactory::TypeIdForTool(-1), 0);

    const auto rect = CCItemFactory::CreateItemForTool(CCTool::Rect);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetTypeId(), CCTypeId::RectItem);
    EXPECT_EQ(rect->GetPlacementCursorIndex(), CCCursor::PlaceShape);
    // A rectangle item refuses to be set up for the round-rectangle tool.
    EXPECT_FALSE(CCRectItem().InitForTool(CCTool::RoundRect));
}

// Every row makes what it names: a concrete row's item has the row's id and
// answers IsKindOf as the row does; every placement tool belongs to exactly
// one row, and the tool table of the factory is the registry's.
TEST(ItemRegistry, RowsAgreeWithTheClassesTheyMake)
{
    std::vector<int> ids;
    for (const CCItemTypeRow& row : CCItemRegistry::Rows()) {
        ids.push_back(row.typeId);
        EXPECT_EQ(CCItemRegistry::Find(row.typeId), &row);
        EXPECT_EQ(CCItemFactory::ClassName(row.typeId), QString::fromLatin1(row.className));
        // Rows with no make function have no item to place, so they must own no tools.
        if (!row.make) {
            EXPECT_EQ(row.tools, 0u) << row.className;
            continue;
        }
        const std::shared_ptr<CCItem> item = row.make();
        EXPECT_EQ(item->GetTypeId(), row.typeId) << row.className;
        // Each made item must answer IsKindOf for every row's id exactly as its own row's isKindOf
        // does.
        for (const CCItemTypeRow& other : CCItemRegistry::Rows())
            EXPECT_EQ(item->IsKindOf(other.typeId), row.isKindOf(other.typeId))
                << row.className << " " << other.className;
    }
    std::sort(ids.begin(), ids.end());
    // After sorting, no two neighbouring ids may be equal, so every type id appears in only one
    // row.
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());

    for (int tool = 0; tool < CCTool::Count; ++tool) {
        const auto owners = std::count_if(CCItemRegistry::Rows().begin(), CCItemRegistry::Rows().end(),
                                          [tool](const CCItemTypeRow& r) { return r.PlacedBy(tool); });
        EXPECT_EQ(owners, 1) << tool;
        EXPECT_EQ(CCItemFactory::TypeIdForTool(tool), CCItemRegistry::ForTool(tool)->typeId);
    }
    // The selection tools, Count and larger indices belong to no row.
    for (int outside : {int(CCTool::Select), int(CCTool::RangeSelect), int(CCTool::Count), 63, 64, 1000})
        EXPECT_EQ(CCItemRegistry::ForTool(outside), nullptr) << outside;
}

TEST(KindCast, AnswersForTheKindAndItsBasesOnly)
{
    const std::shared_ptr<CCItem> round = std::make_shared<CCRoundRectItem>();
    // A round rectangle casts to its own class and to CCRectItemBase and CCRectItem, but not to
    // CCRectLineItemBase, and null inputs give null.
    EXPECT_TRUE(KindCast<CCRoundRectItem>(round));
    EXPECT_TRUE(KindCast<CCRectItemBase>(round));
    EXPECT_FALSE(KindCast<CCRectLineItemBase>(round));
    EXPECT_EQ(KindCast<CCRectItem>(round.get()), round.get());
    EXPECT_EQ(KindCast<CCRectItem>(std::shared_ptr<CCItem>()), nullptr);
    EXPECT_EQ(KindCast<CCRectItem>(static_cast<const CCItem*>(nullptr)), nullptr);

    const CIPUP_LineBase line;
    const CIPUP& update = line;
    // KindCast works the same way for the CIPUP classes, going by the object's kind rather than
    // its static type.
    EXPECT_EQ(KindCast<CIPUP_LineBase>(&update), &line);
    EXPECT_EQ(KindCast<CIPUP_Canvas>(&update), nullptr);
    EXPECT_EQ(update.GetTypeName(), QStringLiteral("CIPUP_LineBase"));
    EXPECT_TRUE(update.IsTypeOf(u"CIPUP"));
}

TEST(ItemBase, RedrawRectCoversOutlineAndHandles)
{
    CCRectItem item = MakeRect(100, 100, 50, 20);
    item.lineWidth = 40.0f;
    CCHandleContext view;
    view.zoom = 100.0;
    // Half the outline (20) beats half a handle with its allowance (6); plus 1.
    EXPECT_EQ(item.GetRedrawRect(view, nullptr), QRectF(79, 79, 92, 62));
    item.lineWidth = 1.0f;
    view.zoom = 50.0;   // handles are twice as large in canvas pixels
    // At zoom 50 the handle allowance doubles to 12, which beats half the 1-wide outline, so the
    // frame grows by 13: (87, 87, 76, 46).
    EXPECT_EQ(item.GetRedrawRect(view, nullptr), QRectF(87, 87, 76, 46));
}
