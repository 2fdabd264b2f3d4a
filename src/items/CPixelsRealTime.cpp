/*
 * Finds how many pixels this machine paints in 40 ms and turns that budget into a preview scale.
 * Get reads the value from the profile and measures only when none is stored, writing the result
 * back so later runs skip the timing.
 */
#include "CPixelsRealTime.h"

#include "platform/CProfile.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <algorithm>

namespace CPixelsRealTime {

namespace {
const QString kSection = QStringLiteral("Settings");
const QString kEntry = QStringLiteral("PixelsRealTime2");
constexpr int kSide = 1600;
constexpr int kRounds = 5;
} // namespace

qint64 Get(CProfile& profile)
{
    // The -1 default marks a missing entry; any stored value from 0 up is returned as is.
    const int stored = profile.GetInt(kSection, kEntry, -1);
    if (stored >= 0)
        return stored;
    const qint64 measured = Measure();
    profile.WriteInt(kSection, kEntry, static_cast<int>(measured));
    return measured;
}

qint64 Measure()
{
    QImage source(kSide, kSide, QImage::Format_ARGB32);
    {
        QPainter p(&source);
        QRandomGenerator* random = QRandomGenerator::global();
        for (int y = 0; y < kSide; y += 20) {
            for (int x = 0; x < kSide; x += 20)
                p.fillRect(x, y, 20, 20, QColor::fromRgba(random->generate()));
        }
    }
    qint64 nanoseconds = 0;
    for (int round = 0; round < kRounds; ++round) {
        QImage target(kSide, kSide, QImage::Format_ARGB32);
        target.fill(Qt::transparent);
        QPainter p(&target);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The fractional offset, 0.9 scale and half opacity make the paint resample and blend
        // every pixel.
        p.translate(9.95, 9.95);
        p.scale(0.9, 0.9);
        p.setOpacity(0.5);
        QElapsedTimer timer;
        timer.start();
        p.drawImage(QPointF(0, 0), source);
        p.end();
        nanoseconds += timer.nsecsElapsed();
    }
    const double seconds = std::max<double>(nanoseconds, 1.0) / 1e9;
    // Pixels per second times 0.04 gives pixels per 40 ms: 5 rounds of 2,560,000 pixels in 0.1 s
    // make 128,000,000 per second, answered as 5,120,000.
    const double rate = double(kRounds) * kSide * kSide / seconds;
    return static_cast<qint64>(std::min(rate * 0.04, 2147483647.0));
}

double PreviewFactor(qint64 width, qint64 height, qint64 budget)
{
    // For 4000 x 3000 = 12,000,000 pixels and a budget of 5,120,000, the budget times 4 is
    // 20,480,000 >= 12,000,000, so the answer is 0.5.
    const qint64 pixels = width * height;
    if (pixels <= budget)
        return 0.0;
    // Compared without dividing, so that exact quarters and sixteenths count.
    if (budget * 4 >= pixels)
        return 0.5;
    if (budget * 16 >= pixels)
        return 0.25;
    return 0.125;
}

} // namespace CPixelsRealTime
