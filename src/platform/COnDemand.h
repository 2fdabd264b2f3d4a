#pragma once

#include <memory>

// A value kept on the heap and made (default-constructed) on first access,
// for caches that many objects carry but few ever fill: an item loaded only
// to be listed or converted holds one null pointer instead of the cache.
// Copies copy the contents, as a plain member would be copied; a copy of a
// value never made is a value never made, which reads as a fresh one.
template <class T>
class COnDemand
{
public:
    COnDemand() = default;
    COnDemand(const COnDemand& other) : m_value(CopyOf(other)) {}
    COnDemand& operator=(const COnDemand& other)
    {
        if (this != &other)
            m_value = CopyOf(other);
        return *this;
    }
    COnDemand(COnDemand&&) noexcept = default;
    COnDemand& operator=(COnDemand&&) noexcept = default;

    // The value, made now if it was not yet.
    T& operator*() const
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }
    T* operator->() const { return &**this; }

private:
    static std::unique_ptr<T> CopyOf(const COnDemand& other)
    {
        return other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
    }

    mutable std::unique_ptr<T> m_value;
};
