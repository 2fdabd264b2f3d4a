#pragma once

#include <QString>
#include <QStringView>

// Base of the per-item custom-position records: an item's editing state that
// survives undo and redo (the text item's caret and selection). The drawing
// keeps these per item index while a snapshot is not current and hands them
// back when it becomes current. Receivers check the kind by name before
// reading a subclass.
class CCustomPositionDataItem
{
public:
    virtual ~CCustomPositionDataItem() = default;
    virtual QString GetTypeName() const { return QStringLiteral("CCustomPositionDataItem"); }
    virtual bool IsTypeOf(QStringView name) const { return name == u"CCustomPositionDataItem"; }
};

// The name the item interface uses for the same record.
using CCItemEditingState = CCustomPositionDataItem;
