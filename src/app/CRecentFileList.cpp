/*
 * Keeps the recent-file list in memory and mirrors it to numbered profile entries; Add and Remove
 * canonicalise paths so one file appears once.
 */
#include "CRecentFileList.h"

#include "platform/CProfile.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("Recent File List");

QString EntryName(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

// Two spellings of one file are one entry.
QString Canonical(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// Stored paths are taken as written, skipping empty entries and exact repeats, so a gap among
// File1 to File10 leaves no hole.
void CRecentFileList::Load(const CProfile& profile)
{
    m_entries.clear();
    for (int i = 0; i < kMaxEntries; ++i) {
        const QString path = profile.GetString(kSection, EntryName(i));
        if (!path.isEmpty() && !m_entries.contains(path))
            m_entries.append(path);
    }
}

void CRecentFileList::Save(CProfile& profile) const
{
    // Clearing first drops stale entries, e.g. File8 to File10 after the list shrank to seven.
    profile.DeleteSection(kSection);
    for (int i = 0; i < m_entries.size(); ++i)
        profile.WriteString(kSection, EntryName(i), m_entries.at(i));
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString entry = Canonical(path);
    m_entries.removeAll(entry);
    m_entries.prepend(entry);
    // Prepending to a full list of ten gives eleven; the oldest is dropped.
    while (m_entries.size() > kMaxEntries)
        m_entries.removeLast();
}

void CRecentFileList::Remove(const QString& path)
{
    m_entries.removeAll(Canonical(path));
}
