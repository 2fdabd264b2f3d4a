#pragma once

#include "items/CCKind.h"

#include <QString>
#include <QStringView>

// Base of the per-item custom-position records: an item's editing state that
// survives undo and redo (the text item's caret and selection). The drawing
// keeps these per item index while a snapshot is not current and hands them
// back when it becomes current. Receivers check the kind with KindCast before
// reading a subclass.
class CCustomPositionDataItem
{
public:
    virtual ~CCustomPositionDataItem() = default;
    PLEXA_RECORD_ROOT(CCustomPositionDataItem)
};

// The name the item interface uses for the same record.
using CCItemEditingState = CCustomPositionDataItem;
