#pragma once

#include <QString>
#include <QStringView>
#include <memory>
#include <type_traits>

// One way to ask "what kind is this" of an item or a record.
//
// Items carry their type id (kTypeId) and answer IsKindOf for it and for the
// ids of their bases; records (hit results, placement and editing states,
// property updates and their answers) carry their class name (kTypeName) and
// answer IsTypeOf for it and for the names of their bases. Callers never
// compare ids or names themselves: IsKind<T>(x) asks, KindCast<T>(x) asks and
// casts, giving null for anything that is not a T.

// The kind members of an item class whose direct base is `Base`.
#define PLEXA_ITEM_KIND(Id, Base)                                              \
    static constexpr int kTypeId = Id;                                         \
    static constexpr bool IsKindOfId(int typeId)                               \
    {                                                                          \
        return typeId == kTypeId || Base::IsKindOfId(typeId);                  \
    }                                                                          \
    bool IsKindOf(int typeId) const override { return IsKindOfId(typeId); }

// The kind members of the first class of a record family.
#define PLEXA_RECORD_ROOT(Class)                                               \
    static constexpr char16_t kTypeName[] = u"" #Class;                        \
    virtual QString GetTypeName() const { return QStringView(kTypeName).toString(); } \
    virtual bool IsTypeOf(QStringView name) const { return name == QStringView(kTypeName); }

// The kind members of a record class whose direct base is `Base`.
#define PLEXA_RECORD_NAME(Class, Base)                                         \
    static constexpr char16_t kTypeName[] = u"" #Class;                        \
    QString GetTypeName() const override { return QStringView(kTypeName).toString(); } \
    bool IsTypeOf(QStringView name) const override                             \
    {                                                                          \
        return name == QStringView(kTypeName) || Base::IsTypeOf(name);         \
    }

namespace CCKindDetail {

template <typename T>
concept ItemKind = requires { T::kTypeId; };

template <typename T>
concept RecordKind = requires { T::kTypeName; };

// The target type with the constness of the source.
template <typename T, typename S>
using Like = std::conditional_t<std::is_const_v<S>, const T, T>;

} // namespace CCKindDetail

// True when `source` is a T (or a subclass of T).
template <typename T, typename S>
bool IsKind(const S& source)
{
    if constexpr (CCKindDetail::ItemKind<T>)
        return source.IsKindOf(T::kTypeId);
    else
        return source.IsTypeOf(QStringView(T::kTypeName));
}

// `source` as a T, or null when it is null or of another kind.
template <typename T, typename S>
CCKindDetail::Like<T, S>* KindCast(S* source)
{
    static_assert(std::is_base_of_v<std::remove_const_t<S>, T>, "KindCast goes down a hierarchy");
    if (!source || !IsKind<T>(*source))
        return nullptr;
    return static_cast<CCKindDetail::Like<T, S>*>(source);
}

template <typename T, typename S>
std::shared_ptr<CCKindDetail::Like<T, S>> KindCast(const std::shared_ptr<S>& source)
{
    static_assert(std::is_base_of_v<std::remove_const_t<S>, T>, "KindCast goes down a hierarchy");
    if (!source || !IsKind<T>(*source))
        return nullptr;
    return std::static_pointer_cast<CCKindDetail::Like<T, S>>(source);
}
