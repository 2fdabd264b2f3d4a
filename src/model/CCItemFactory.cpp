#include "CCItemFactory.h"

#include "items/CCGridItem.h"
#include "items/CCItemProperty.h"
#include "lines/CCPolygonItem.h"
#include "model/CCItemRegistry.h"
#include "platform/CProfile.h"

namespace CCItemFactory {

std::shared_ptr<CCItem> CreateItemForLoad(int typeId)
{
    // Abstract ids and unknown ids give null, which fails a load.
    const CCItemTypeRow* row = CCItemRegistry::Find(typeId);
    return row && row->make ? row->make() : nullptr;
}

std::shared_ptr<CCItem> CreateItem(int typeId, const CProfile& profile)
{
    std::shared_ptr<CCItem> item = CreateItemForLoad(typeId);
    if (!item)
        return nullptr;
    if (CCItemProperty* property = item->GetProperty())
        property->LoadStoredDefaults(profile);
    return item;
}

std::shared_ptr<CCItem> CreateItem(int typeId)
{
    return CreateItem(typeId, CProfile());
}

QString ClassName(int typeId)
{
    const CCItemTypeRow* row = CCItemRegistry::Find(typeId);
    return row ? QString::fromLatin1(row->className) : QString();
}

int TypeIdForTool(int toolIndex)
{
    const CCItemTypeRow* row = CCItemRegistry::ForTool(toolIndex);
    return row ? row->typeId : 0;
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
    std::shared_ptr<CCItem> item = CreateItemForTool(CCTool::Grid);
    auto grid = KindCast<CCGridItem>(item);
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
