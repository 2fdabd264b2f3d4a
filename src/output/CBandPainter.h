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
// four threads of Qt's global pool (as many as it has), while the calling
// thread waits for the bands in order (and may encode each one as soon as it
// is there).
//
// The bands are split into one contiguous run of rows per thread. Each thread
// paints the items that reach into its rows; items build their caches while
// they draw, so an item crossing a cut draws holding its lock
// (CItemDrawLocks) and never on two threads at once. Drawings with text,
// pictures or inset drawings paint on one thread: those items share state
// that the locks do not cover.
//
// The pixels are those of CCanvasRenderer::PaintRows for each band: every
// band is painted with the same transform, shifted by whole image rows.
class CBandPainter
{
public:
    // Work done on each band once it is painted (encoding it, say), before
    // WaitForBand answers it: on the painting thread when several threads
    // paint, else on the thread that waits, so that either way it runs beside
    // the painting of later bands. It must touch only what belongs to that
    // band. Bands nobody waited for get it in TakeImage.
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
    // How many threads paint: one run of bands each.
    int ThreadCount() const { return m_threadCount; }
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
    CBandDone m_onBandPainted;
    std::vector<char> m_done;   // bands whose work ran (this thread's view)
    int m_threadCount = 0;
    std::shared_ptr<CShared> m_shared;
};
