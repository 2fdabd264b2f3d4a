#include "CCRectItem.h"

#include "document/CArchive.h"

bool CCRectItem::IsKindOf(int typeId) const
{
    return typeId == CCTypeId::RectItem || CCRectItemBase::IsKindOf(typeId);
}

bool CCRectItem::InitForTool(int toolIndex) { return toolIndex == 1; }

void CCRectItem::SerializeOwn(CArchive& ar)
{
    SerializeRecordHeader(ar, 0x39, 0);
}
