#include "CBandPainter.h"

#include "items/CCImageItem.h"
#include "items/CCKind.h"
#include "model/CCData.h"
#include "output/CCanvasRenderer.h"
#include "output/CItemDrawLocks.h"
#include "text/CCTextItem.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace {

// More threads share more of the items that cross the cuts and gain little
// on the machines the program runs on.
constexpr int kMaxThreads = 4;

// Whether painting may be handed to the pool: there is one and this thread is
// not one of its own (a pool thread waiting for its own pool could starve it).
QThreadPool* PaintingPool()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    return pool && !pool->contains(QThread::currentThread()) ? pool : nullptr;
}

// State the items' locks do not cover: pictures share decoded images
// between items, insets draw inner items of their own, and text items draw
// shaped layouts that hold the font engines of the thread that measured
// them (font engines are not safe to use on two threads at once).
bool HasSharedPaintState(const CCData& drawing)
{
    return std::any_of(drawing.items.begin(), drawing.items.end(), [](const std::shared_ptr<CCItem>& item) {
        return item && (IsKind<CCImageItem>(*item) || IsKind<CCTextItem>(*item));
    });
}

} // namespace

// The bands [firstBand, endBand) and the drawing one thread paints them from.
struct CBandPainter::CRun
{
    std::shared_ptr<const CCData> drawing;
    int firstBand = 0;
    int endBand = 0;
};

// What the painting threads and the waiting thread share; it outlives both.
struct CBandPainter::CShared
{
    CItemDrawLocks locks;
    QImage image;
    // Its pixels, taken once: a non-const QImage call on several threads
    // would race on the image's bookkeeping.
    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> painted;   // per band
    int runsLeft = 0;

    // Rows [top, bottom) of the image, sharing its pixels.
    QImage Rows(int top, int bottom) const
    {
        return QImage(bits + top * bytesPerLine, image.width(), bottom - top, bytesPerLine, image.format());
    }
};

CBandPainter::CBandPainter(const CCData& drawing, const QRect& region, double scale, QImage image,
                           std::vector<int> starts, CBandDone onBandPainted)
    : m_region(region),
      m_scale(scale),
      m_starts(std::move(starts)),
      m_onBandPainted(std::move(onBandPainted)),
      m_shared(std::make_shared<CShared>())
{
    m_shared->image = std::move(image);
    m_shared->bits = m_shared->image.bits();   // detached here, before any thread writes into it
    m_shared->bytesPerLine = m_shared->image.bytesPerLine();
    m_shared->painted.assign(static_cast<size_t>(std::max(0, BandCount())), 0);

    QThreadPool* pool = PaintingPool();
    int threads = 1;
    if (pool && !HasSharedPaintState(drawing))
        threads = std::clamp(std::min(pool->maxThreadCount(), kMaxThreads), 1, std::max(1, BandCount()));
    const std::vector<std::shared_ptr<CRun>> runs = PlanRuns(drawing, threads);
    m_shared->runsLeft = static_cast<int>(runs.size());
    m_threadCount = static_cast<int>(runs.size());
    // With several painting threads items draw under their locks and each
    // thread does the band work itself; with one, the waiting thread does it
    // (see WaitForBand).
    const bool severalThreads = m_threadCount > 1;
    const CBandDone bandWork = severalThreads ? m_onBandPainted : CBandDone();
    m_done.assign(static_cast<size_t>(std::max(0, BandCount())), bandWork ? 1 : 0);

    const std::shared_ptr<CShared> shared = m_shared;
    const QRect paintRegion = m_region;
    const std::vector<int> bandStarts = m_starts;
    for (const std::shared_ptr<CRun>& run : runs) {
        auto paint = [shared, run, paintRegion, scale, bandStarts, bandWork, severalThreads]() {
            for (int b = run->firstBand; b < run->endBand; ++b) {
                const int top = bandStarts[b];
                QImage rows = shared->Rows(top, bandStarts[b + 1]);
                CCanvasRenderer(*run->drawing).PaintRows(rows, paintRegion, top, true, false, scale,
                                                         severalThreads ? &shared->locks : nullptr);
                if (bandWork)
                    bandWork(b, rows);
                const std::lock_guard lock(shared->mutex);
                shared->painted[static_cast<size_t>(b)] = 1;
                shared->changed.notify_all();
            }
            run->drawing.reset();
            const std::lock_guard lock(shared->mutex);
            --shared->runsLeft;
            shared->changed.notify_all();
        };
        // Painting on pool threads also keeps Qt's raster engine from handing
        // span batches to the pool itself: for thousands of small shapes those
        // hand-offs cost more than the fills.
        if (pool)
            pool->start(paint);
        else
            paint();
    }
}

CBandPainter::~CBandPainter()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [this] { return m_shared->runsLeft == 0; });
}

std::vector<std::shared_ptr<CBandPainter::CRun>> CBandPainter::PlanRuns(const CCData& drawing, int threads) const
{
    const int bands = BandCount();
    std::vector<std::shared_ptr<CRun>> runs;
    if (bands <= 0)
        return runs;
    if (threads <= 1) {
        auto run = std::make_shared<CRun>();
        run->drawing = drawing.ShallowCopy();
        run->endBand = bands;
        runs.push_back(std::move(run));
        return runs;
    }

    // Each run gets the items that reach into its rows: the paint bounds and
    // one pixel for antialiasing, as PaintRows culls. An item crossing a cut
    // is in both runs and draws under its lock.
    // The bounds build the items' paths, a good part of the painting: each
    // thread measures a share of the items (each item on one thread only).
    const size_t count = drawing.items.size();
    std::vector<QRectF> reach(count);
    const auto measure = [&drawing, &reach](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            reach[i] = drawing.items[i]->GetPaintBounds().united(drawing.items[i]->LabelBounds()).adjusted(-1, -1, 1, 1);
    };
    QSemaphore measured;
    for (int t = 1; t < threads; ++t) {
        const size_t from = count * static_cast<size_t>(t) / static_cast<size_t>(threads);
        const size_t to = count * static_cast<size_t>(t + 1) / static_cast<size_t>(threads);
        QThreadPool::globalInstance()->start([&measure, &measured, from, to] {
            measure(from, to);
            measured.release();
        });
    }
    measure(0, count / static_cast<size_t>(threads));
    measured.acquire(threads - 1);

    for (int t = 0; t < threads; ++t) {
        auto run = std::make_shared<CRun>();
        run->firstBand = bands * t / threads;
        run->endBand = bands * (t + 1) / threads;
        if (run->firstBand == run->endBand)
            continue;
        const int top = m_starts[run->firstBand];
        const int bottom = m_starts[run->endBand];
        const QRectF rows(m_region.left() - 0.5, m_region.top() - 0.5 + top / m_scale, m_region.width(),
                          (bottom - top) / m_scale);
        std::shared_ptr<CCData> copy = drawing.ShallowCopy();
        copy->items.clear();
        for (size_t i = 0; i < drawing.items.size(); ++i) {
            if (reach[i].intersects(rows))
                copy->items.push_back(drawing.items[i]);
        }
        run->drawing = std::move(copy);
        runs.push_back(std::move(run));
    }
    return runs;
}

QImage CBandPainter::WaitForBand(int band)
{
    {
        std::unique_lock lock(m_shared->mutex);
        m_shared->changed.wait(lock, [&] { return m_shared->painted[static_cast<size_t>(band)] != 0; });
    }
    QImage rows = m_shared->Rows(m_starts[band], m_starts[band + 1]);
    if (!m_done[static_cast<size_t>(band)]) {
        m_done[static_cast<size_t>(band)] = 1;
        if (m_onBandPainted)
            m_onBandPainted(band, rows);
    }
    return rows;
}

QImage CBandPainter::TakeImage()
{
    for (int b = 0; b < BandCount(); ++b) {
        if (!m_done[static_cast<size_t>(b)])
            WaitForBand(b);
    }
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [this] { return m_shared->runsLeft == 0; });
    m_shared->bits = nullptr;
    return std::move(m_shared->image);
}

std::vector<int> CBandPainter::EvenBands(int height, int rowsPerBand, int maxBands)
{
    const int count = std::clamp(height / std::max(1, rowsPerBand), 1, std::max(1, maxBands));
    std::vector<int> starts;
    starts.reserve(static_cast<size_t>(count) + 1);
    for (int b = 0; b <= count; ++b)
        starts.push_back(static_cast<int>(static_cast<qint64>(height) * b / count));
    return starts;
}
