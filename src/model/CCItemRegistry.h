#pragma once

#include "items/CCItem.h"

#include <QtGlobal>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>

// One row per item class: the type id written in front of its records, its
// class name, the placement tools that make it and how to make a default
// one. The factory, the class-name lookups and the tool table all read these
// rows; abstract classes have rows (for their names and kinds) but no maker.
struct CCItemTypeRow
{
    using KindTest = bool (*)(int typeId);
    using Maker = std::shared_ptr<CCItem> (*)();

    int typeId = 0;
    const char* className = nullptr;
    KindTest isKindOf = nullptr;       // the class's IsKindOf, without an item
    quint64 tools = 0;                 // bit n: placement tool n makes this class
    Maker make = nullptr;              // null for abstract classes

    bool PlacedBy(int tool) const
    {
        return tool >= 0 && tool < CCTool::Count && (tools >> tool) & 1u;
    }

    // The row of class T.
    template <typename T>
    static constexpr CCItemTypeRow Of(const char* className, std::initializer_list<int> tools = {})
    {
        CCItemTypeRow row;
        row.typeId = T::kTypeId;
        row.className = className;
        row.isKindOf = &T::IsKindOfId;
        for (int tool : tools)
            row.tools |= quint64(1) << tool;
        if constexpr (!std::is_abstract_v<T>)
            row.make = [] { return std::shared_ptr<CCItem>(std::make_shared<T>()); };
        return row;
    }
};

namespace CCItemRegistry {

// Every row, bases before the classes derived from them.
std::span<const CCItemTypeRow> Rows();

// The row of a type id, or null for an id that names no class.
const CCItemTypeRow* Find(int typeId);

// The row of the class a placement tool makes, or null outside 0 to
// CCTool::Count - 1.
const CCItemTypeRow* ForTool(int tool);

} // namespace CCItemRegistry
