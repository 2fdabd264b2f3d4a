#pragma once

#include <QImage>
#include <QtGlobal>
#include <memory>
#include <vector>

// One bit per pixel of a picture: set where the pixel is not fully
// transparent. Image items hit-test through it so that clicks on clear parts
// of a picture fall through to what lies below. A picture without any fully
// transparent pixel keeps no rows and answers opaque everywhere.
class CTransparencyMap
{
public:
    // Builds the map of `image` (any format; read as 32-bit ARGB).
    explicit CTransparencyMap(const QImage& image);

    quint32 Width() const { return m_width; }
    quint32 Height() const { return m_height; }
    bool HasTransparency() const { return m_hasTransparency; }

    // True when pixel (x, y) lies in the picture and is not fully transparent.
    bool IsOpaque(qint64 x, qint64 y) const;
    // True when any pixel of the block [x0, x1] x [y0, y1] (inclusive,
    // clipped to the picture) is not fully transparent.
    bool AnyOpaqueIn(qint64 x0, qint64 y0, qint64 x1, qint64 y1) const;

private:
    quint32 m_width = 0;
    quint32 m_height = 0;
    quint32 m_wordsPerRow = 0;        // ceil(width / 64)
    bool m_hasTransparency = false;
    std::vector<quint64> m_rows;      // bit k of word j of row r: pixel (64j + k, r)
};
