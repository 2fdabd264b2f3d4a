/*
 * Picks the current checker preset, records a new choice through the store callback, and paints
 * the repeating tile.
 */
#include "CCheckerBackground.h"

#include <QPainter>

CCheckerPreset CCheckerBackground::Current() const
{
    if (chosen >= 0 && chosen < presets.size())
        return presets.at(chosen);
    // An empty list yields a plain white preset.
    return presets.isEmpty() ? CCheckerPreset{QString(), Qt::white, Qt::white} : presets.first();
}

void CCheckerBackground::Choose(int index)
{
    if (index < 0 || index >= presets.size())
        return;
    chosen = index;
    if (store)
        store(index);
}

QImage CCheckerBackground::MakeTile(const CCheckerPreset& preset, int cell)
{
    QImage tile(2 * cell, 2 * cell, QImage::Format_ARGB32_Premultiplied);
    QColor first = preset.first;
    first.setAlpha(255);
    tile.fill(first);
    QPainter g(&tile);
    // The second colour is painted over the opaque first, so a translucent second blends with it;
    // a cell of 8 gives a 16 × 16 tile.
    g.fillRect(QRect(cell, 0, cell, cell), preset.second);
    g.fillRect(QRect(0, cell, cell, cell), preset.second);
    return tile;
}
