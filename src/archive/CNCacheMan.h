#pragma once

#include <QImage>
#include <QList>
#include <QtGlobal>
#include <unordered_map>

// Renderings of image items kept between paints: for each render-cache id
// the size and zoom a bitmap was made for and the bitmap (32-bit ARGB, of the
// rounded-up size). The undo buffer prunes it to the ids its current drawing
// still uses.
class CNCacheMan
{
public:
    struct CEntry
    {
        float width = 0.0f;
        float height = 0.0f;
        float zoom = 0.0f;
        QImage bitmap;
    };

    // A fresh non-zero id for an item that has none yet.
    quint32 NewId() { return ++m_lastId; }

    // The entry for id, or null.
    const CEntry* Find(qint64 id) const;
    // The bitmap kept for id when it was made for exactly this size and zoom;
    // a null image otherwise.
    QImage Lookup(qint64 id, float width, float height, float zoom) const;
    void Store(qint64 id, CEntry entry);
    void Remove(qint64 id);
    // Drops every entry whose id is not in `ids`.
    void RetainOnly(const QList<qint64>& ids);

    size_t Count() const { return m_entries.size(); }

private:
    std::unordered_map<qint64, CEntry> m_entries;
    quint32 m_lastId = 0;
};
