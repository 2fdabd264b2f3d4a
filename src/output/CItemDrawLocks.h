#pragma once

#include <array>
#include <cstdint>
#include <mutex>

class CCItem;

// Lets several threads paint bands of one drawing at once. Items build
// caches (paths, layouts, strokes) while they draw, so one item object must
// never draw on two threads at the same time; each Draw call holds the lock
// of its item. Items share 64 locks by address: two items on one lock only
// wait for each other, they never deadlock, since a thread holds one lock
// at a time.
class CItemDrawLocks
{
public:
    std::mutex& For(const CCItem* item) const
    {
        // Heap blocks are 16-byte aligned: the low bits carry nothing.
        return m_locks[(reinterpret_cast<std::uintptr_t>(item) >> 4) % kCount];
    }

private:
    static constexpr std::size_t kCount = 64;
    mutable std::array<std::mutex, kCount> m_locks;
};
