#include "CCItemFactory.h"

#include "items/CCBitmapItem.h"
#include "items/CCBlockArrowItem.h"
#include "items/CCClosedShapeProperty.h"
#include "items/CCCurvedStarShapeItem.h"
#include "items/CCEllipseItem.h"
#include "items/CCExplosionShapeItem.h"
#include "items/CCGridItem.h"
#include "items/CCLineProperty.h"
#include "items/CCRectBalloonItem.h"
#include "items/CCRectItem.h"
#include "items/CCRegularNGonItem.h"
#include "items/CCRhombusItem.h"
#include "items/CCRoundRectItem.h"
#include "items/CCSectorBalloonItem.h"
#include "items/CCSectorItem.h"
#include "items/CCStarShapeItem.h"
#include "items/CCTrapezoidItem.h"
#include "items/CCTriangleItem.h"
#include "lines/CCLineItem.h"
#include "lines/CCPolygonItem.h"
#include "model/CCInsetItem.h"
#include "platform/CProfile.h"
#include "text/CCTextItem.h"

namespace CCItemFactory {

namespace {

struct TypeEntry
{
    int typeId;
    const char* className;
};

constexpr TypeEntry kTypes[] = {
    {CCTypeId::RectItemBase, "CCRectItemBase"},
    {CCTypeId::RectItem, "CCRectItem"},
    {CCTypeId::RoundRectItem, "CCRoundRectItem"},
    {CCTypeId::RectLineItemBase, "CCRectLineItemBase"},
    {CCTypeId::RegularNGonItem, "CCRegularNGonItem"},
    {CCTypeId::EllipseItem, "CCEllipseItem"},
    {CCTypeId::TriangleItem, "CCTriangleItem"},
    {CCTypeId::SectorItem, "CCSectorItem"},
    {CCTypeId::SectorBalloonItem, "CCSectorBalloonItem"},
    {CCTypeId::RectBalloonItem, "CCRectBalloonItem"},
    {CCTypeId::StarShapeItem, "CCStarShapeItem"},
    {CCTypeId::CurvedStarShapeItem, "CCCurvedStarShapeItem"},
    {CCTypeId::ExplosionShapeItem, "CCExplosionShapeItem"},
    {CCTypeId::BlockArrowItem, "CCBlockArrowItem"},
    {CCTypeId::TrapezoidItem, "CCTrapezoidItem"},
    {CCTypeId::RhombusItem, "CCRhombusItem"},
    {CCTypeId::GridItem, "CCGridItem"},
    {CCTypeId::TextItem, "CCTextItem"},
    {CCTypeId::LineItemBase, "CCLineItemBase"},
    {CCTypeId::LineItem, "CCLineItem"},
    {CCTypeId::PolygonItem, "CCPolygonItem"},
    {CCTypeId::ImageItem, "CCImageItem"},
    {CCTypeId::BitmapItem, "CCBitmapItem"},
    {CCTypeId::InsetItem, "CCInsetItem"},
};

// Tool index -> type id (the palette's placement tools).
constexpr int kToolTypes[kToolCount] = {
    CCTypeId::TextItem,                                         // 0
    CCTypeId::RectItem,                                         // 1
    CCTypeId::RoundRectItem,                                    // 2
    CCTypeId::TrapezoidItem,                                    // 3
    CCTypeId::RhombusItem,                                      // 4
    CCTypeId::RegularNGonItem,                                  // 5
    CCTypeId::TriangleItem,                                     // 6
    CCTypeId::RegularNGonItem, CCTypeId::RegularNGonItem,       // 7, 8
    CCTypeId::RegularNGonItem, CCTypeId::RegularNGonItem,       // 9, 10
    CCTypeId::RegularNGonItem, CCTypeId::RegularNGonItem,       // 11, 12
    CCTypeId::RegularNGonItem, CCTypeId::RegularNGonItem,       // 13, 14
    CCTypeId::PolygonItem,                                      // 15
    CCTypeId::EllipseItem,                                      // 16
    CCTypeId::SectorItem,                                       // 17
    CCTypeId::SectorBalloonItem,                                // 18
    CCTypeId::RectBalloonItem,                                  // 19
    CCTypeId::StarShapeItem,                                    // 20
    CCTypeId::CurvedStarShapeItem,                              // 21
    CCTypeId::ExplosionShapeItem,                               // 22
    CCTypeId::BlockArrowItem, CCTypeId::BlockArrowItem,         // 23, 24
    CCTypeId::BlockArrowItem, CCTypeId::BlockArrowItem,         // 25, 26
    CCTypeId::BlockArrowItem, CCTypeId::BlockArrowItem,         // 27, 28
    CCTypeId::GridItem,                                         // 29
    CCTypeId::LineItem, CCTypeId::LineItem, CCTypeId::LineItem, // 30-32
    CCTypeId::LineItem, CCTypeId::LineItem,                     // 33, 34
    CCTypeId::BitmapItem,                                       // 35
    CCTypeId::InsetItem,                                        // 36
};

} // namespace

std::shared_ptr<CCItem> CreateItemForLoad(int typeId)
{
    // Each concrete class joins this switch when it is built; abstract ids and
    // unknown ids give null, which fails a load.
    switch (typeId) {
    case CCTypeId::RectItem:
        return std::make_shared<CCRectItem>();
    case CCTypeId::RoundRectItem:
        return std::make_shared<CCRoundRectItem>();
    case CCTypeId::EllipseItem:
        return std::make_shared<CCEllipseItem>();
    case CCTypeId::TriangleItem:
        return std::make_shared<CCTriangleItem>();
    case CCTypeId::SectorItem:
        return std::make_shared<CCSectorItem>();
    case CCTypeId::TrapezoidItem:
        return std::make_shared<CCTrapezoidItem>();
    case CCTypeId::RhombusItem:
        return std::make_shared<CCRhombusItem>();
    case CCTypeId::LineItem:
        return std::make_shared<CCLineItem>();
    case CCTypeId::PolygonItem:
        return std::make_shared<CCPolygonItem>();
    case CCTypeId::TextItem:
        return std::make_shared<CCTextItem>();
    case CCTypeId::BitmapItem:
        return std::make_shared<CCBitmapItem>();
    case CCTypeId::InsetItem:
        return std::make_shared<CCInsetItem>();
    case CCTypeId::RegularNGonItem:
        return std::make_shared<CCRegularNGonItem>();
    case CCTypeId::StarShapeItem:
        return std::make_shared<CCStarShapeItem>();
    case CCTypeId::CurvedStarShapeItem:
        return std::make_shared<CCCurvedStarShapeItem>();
    case CCTypeId::ExplosionShapeItem:
        return std::make_shared<CCExplosionShapeItem>();
    case CCTypeId::BlockArrowItem:
        return std::make_shared<CCBlockArrowItem>();
    case CCTypeId::GridItem:
        return std::make_shared<CCGridItem>();
    case CCTypeId::RectBalloonItem:
        return std::make_shared<CCRectBalloonItem>();
    case CCTypeId::SectorBalloonItem:
        return std::make_shared<CCSectorBalloonItem>();
    default:
        return nullptr;
    }
}

std::shared_ptr<CCItem> CreateItem(int typeId, const CProfile& profile)
{
    std::shared_ptr<CCItem> item = CreateItemForLoad(typeId);
    if (!item)
        return nullptr;
    CCItemProperty* property = item->GetProperty();
    if (auto* closed = dynamic_cast<CCClosedShapeProperty*>(property))
        closed->LoadStoredDefaults(profile);
    else if (auto* line = dynamic_cast<CCLineProperty*>(property))
        line->LoadStoredDefaults(profile);
    return item;
}

std::shared_ptr<CCItem> CreateItem(int typeId)
{
    return CreateItem(typeId, CProfile());
}

QString ClassName(int typeId)
{
    for (const TypeEntry& entry : kTypes) {
        if (entry.typeId == typeId)
            return QString::fromLatin1(entry.className);
    }
    return QString();
}

int TypeIdForTool(int toolIndex)
{
    if (toolIndex < 0 || toolIndex >= kToolCount)
        return 0;
    return kToolTypes[toolIndex];
}

std::shared_ptr<CCItem> CreateItemForTool(int toolIndex)
{
    std::shared_ptr<CCItem> item = CreateItem(TypeIdForTool(toolIndex));
    if (!item || !item->InitForTool(toolIndex))
        return nullptr;
    return item;
}

std::shared_ptr<CCItem> CreateGridItem(int columns, int rows)
{
    std::shared_ptr<CCItem> item = CreateItemForTool(kGridTool);
    auto grid = std::dynamic_pointer_cast<CCGridItem>(item);
    if (!grid || !grid->SetCounts(columns, rows))
        return nullptr;
    return grid;
}

std::shared_ptr<CCItem> CreatePolygonItem(const CCPolygonOutline& outline,
                                          const CCClosedShapeProperty& style, float rotation)
{
    std::shared_ptr<CCPolygonItem> polygon = CCPolygonItem::Create(outline, style);
    // The outline arrives already turned; only the record of the turn is
    // carried over. A gradient's angle is measured on the canvas, so it stays.
    if (polygon)
        polygon->rotation = rotation;
    return polygon;
}

} // namespace CCItemFactory
