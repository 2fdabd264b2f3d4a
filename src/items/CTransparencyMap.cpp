/*
 * Builds one bit per pixel marking the pixels that are not fully clear, and answers point and
 * block queries from it. The constructor reads the picture as 32-bit ARGB row by row. When no
 * pixel turns out clear, it frees the rows. Both queries then answer from the size alone, before
 * they touch m_rows.
 */
#include "CTransparencyMap.h"

#include <algorithm>
#include <bit>

CTransparencyMap::CTransparencyMap(const QImage& source)
{
    // A null image leaves a 0 x 0 map, on which every query answers false.
    if (source.isNull())
        return;
    const QImage image = source.format() == QImage::Format_ARGB32
            || source.format() == QImage::Format_ARGB32_Premultiplied
        ? source
        : source.convertToFormat(QImage::Format_ARGB32);
    m_width = static_cast<quint32>(image.width());
    m_height = static_cast<quint32>(image.height());
    // A width of 100 gives 2 words per row; bits 36 to 63 of the second word stay zero.
    m_wordsPerRow = (m_width + 63) / 64;
    if (!image.hasAlphaChannel())
        return;   // opaque throughout

    m_rows.assign(static_cast<size_t>(m_wordsPerRow) * m_height, 0);
    for (quint32 r = 0; r < m_height; ++r) {
        // Premultiplied or not, alpha is the top byte and zero means clear.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(r)));
        quint64* words = m_rows.data() + static_cast<size_t>(r) * m_wordsPerRow;
        for (quint32 c = 0; c < m_width; ++c) {
            if (qAlpha(line[c]) != 0)
                words[c / 64] |= quint64(1) << (c % 64);
            else
                m_hasTransparency = true;
        }
    }
    if (!m_hasTransparency) {
        m_rows.clear();
        m_rows.shrink_to_fit();
    }
}

bool CTransparencyMap::IsOpaque(qint64 x, qint64 y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    if (!m_hasTransparency)
        return true;
    const quint64 word = m_rows[static_cast<size_t>(y) * m_wordsPerRow + static_cast<size_t>(x / 64)];
    return (word >> (x % 64)) & 1u;
}

bool CTransparencyMap::AnyOpaqueIn(qint64 x0, qint64 y0, qint64 x1, qint64 y1) const
{
    x0 = std::max<qint64>(x0, 0);
    y0 = std::max<qint64>(y0, 0);
    x1 = std::min<qint64>(x1, qint64(m_width) - 1);
    y1 = std::min<qint64>(y1, qint64(m_height) - 1);
    if (x0 > x1 || y0 > y1)
        return false;
    if (!m_hasTransparency)
        return true;
    const qint64 firstWord = x0 / 64;
    const qint64 lastWord = x1 / 64;
    for (qint64 r = y0; r <= y1; ++r) {
        const quint64* words = m_rows.data() + static_cast<size_t>(r) * m_wordsPerRow;
        for (qint64 j = firstWord; j <= lastWord; ++j) {
            // For x0 = 70 and x1 = 130 only words 1 and 2 are read: word 1 keeps bits 6 to 63 and
            // word 2 keeps bits 0 to 2. A block that ends on bit 63 skips the end mask, whose
            // shift by 64 would be undefined.
            quint64 mask = ~quint64(0);
            if (j == firstWord)
                mask &= ~quint64(0) << (x0 % 64);
            if (j == lastWord && x1 % 64 != 63)
                mask &= (quint64(1) << (x1 % 64 + 1)) - 1;
            if (words[j] & mask)
                return true;
        }
    }
    return false;
}
