#pragma once

#include <QStringList>

class CProfile;

// The recently used projects shown in the File menu, newest first, kept in
// "Recent File List" as File1 … File10.
class CRecentFileList
{
public:
    static constexpr int kMaxEntries = 10;

    const QStringList& Entries() const { return m_entries; }

    void Load(const CProfile& profile);
    // Rewrites the whole section with the current entries.
    void Save(CProfile& profile) const;

    // Moves (or puts) `path` to the top; the oldest entry falls off.
    void Add(const QString& path);
    void Remove(const QString& path);
    void Clear() { m_entries.clear(); }

private:
    QStringList m_entries;
};
