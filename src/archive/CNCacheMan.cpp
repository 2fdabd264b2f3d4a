/*
 * Maps render-cache ids to the last bitmap made for an item with its width, height and zoom, so a
 * paint reuses it only when all three match.
 */
#include "CNCacheMan.h"

#include <unordered_set>

const CNCacheMan::CEntry* CNCacheMan::Find(qint64 id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

QImage CNCacheMan::Lookup(qint64 id, float width, float height, float zoom) const
{
    const CEntry* entry = Find(id);
    // The floats are compared exactly, so any change of size or zoom misses.
    if (!entry || entry->width != width || entry->height != height || entry->zoom != zoom)
        return QImage();
    return entry->bitmap;
}

void CNCacheMan::Store(qint64 id, CEntry entry)
{
    m_entries[id] = std::move(entry);
}

void CNCacheMan::Remove(qint64 id)
{
    m_entries.erase(id);
}

void CNCacheMan::RetainOnly(const QList<qint64>& ids)
{
    // Skips building the keep set when nothing is cached.
    if (m_entries.empty())
        return;
    const std::unordered_set<qint64> keep(ids.begin(), ids.end());
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (keep.count(it->first))
            ++it;
        else
            it = m_entries.erase(it);
    }
}
