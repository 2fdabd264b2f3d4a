#pragma once

#include <QImage>
#include <QRect>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CCData;
class CCItem;

// Paints the whole canvas of a drawing into an image, band by band, on up to
// two threads of Qt's global pool, while the calling thread waits for the
// bands in order (and may encode each one as soon as it is there).
//
// The bands are split into one contiguous run of rows per thread. Each thread
// paints its own list of the items that reach into its rows, and no item
// object is painted by two threads: an item reaching into the rows of more
// than one thread is painted from a copy (Clone) by every thread after the
// first. Items build their caches lazily while they paint, so two threads
// must never draw the same object. Drawings with pictures or inset drawings
// paint on one thread: copies of those items share decoded pictures and inner
// drawings, which keep caches of their own.
//
// The pixels are those of CCData::PaintRows for each band: every band is
// painted with the same transform, shifted by whole image rows.
class CBandPainter
{
public:
    // Work done on the painting thread on each band as soon as it is painted
    // (encoding it, say), before WaitForBand answers it. It must touch only
    // what belongs to that band.
    using CBandDone = std::function<void(int band, const QImage& rows)>;

    // `image` is allocated at the drawing's scaled size for `region`; `starts`
    // holds the first row of every band and, last, the image's height.
    // Painting starts at once; the painter keeps the image's pixels alive.
    CBandPainter(const CCData& drawing, const QRect& region, double scale, QImage image,
                 std::vector<int> starts, CBandDone onBandPainted = {});
    // Waits until every band is painted: no thread uses the drawing after.
    ~CBandPainter();
    CBandPainter(const CBandPainter&) = delete;
    CBandPainter& operator=(const CBandPainter&) = delete;

    int BandCount() const { return static_cast<int>(m_starts.size()) - 1; }
    // Waits for band b and answers its rows, sharing the image's pixels
    // (valid until TakeImage).
    QImage WaitForBand(int band);
    // Waits for every band and hands the image over; call it last.
    QImage TakeImage();

    // Band starts for an image `height` rows high cut into about `rowsPerBand`
    // rows each, at most `maxBands` bands.
    static std::vector<int> EvenBands(int height, int rowsPerBand, int maxBands);

private:
    struct CRun;
    struct CShared;

    std::vector<std::shared_ptr<CRun>> PlanRuns(const CCData& drawing, int threads) const;

    QRect m_region;
    double m_scale;
    std::vector<int> m_starts;
    std::shared_ptr<CShared> m_shared;
};
