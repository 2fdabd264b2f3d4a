#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class CProfile;

// One background preset of the canvas: a checkerboard of two colours. The
// colours are kept as the settings store them, 0x00BBGGRR.
struct CCheckerPatternColors
{
    QString name;
    quint32 color1 = 0;
    quint32 color2 = 0;

    static QColor ToColor(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
    bool operator==(const CCheckerPatternColors&) const = default;
};

// The plain values of the "Settings" section that the application reads at
// start and other windows read from it: the background presets and the chosen
// one, the zoom a view starts with, whether an exported page is opened, the
// picture preview budget and the largest picture a paste accepts.
class CAppSettings
{
public:
    static constexpr double kZoomMin = 12.5;
    static constexpr double kZoomMax = 800.0;
    static constexpr double kDefaultZoom = 100.0;
    static constexpr qint64 kDefaultBitmapPasteMaxPixels = 256000000;
    static constexpr int kDefaultCheckerPattern = 1;

    QVector<CCheckerPatternColors> checkerPatterns = BuiltInCheckerPatterns();
    int checkerPattern = kDefaultCheckerPattern;   // always a valid index
    double zoomInit = kDefaultZoom;                // percent, within kZoomMin … kZoomMax
    bool openHtmlFile = true;
    qint64 pixelsRealTime = 0;                     // pixels painted in 40 ms
    qint64 bitmapPasteMaxPixels = kDefaultBitmapPasteMaxPixels;

    // 明, 中, 暗, 赤, 緑, 青.
    static QVector<CCheckerPatternColors> BuiltInCheckerPatterns();

    // A "CheckerPatternColor<n>" value: 8 hex digits of the first colour, 8 of
    // the second, then the name. Values of 15 characters or fewer are ignored.
    static std::optional<CCheckerPatternColors> ParseCheckerPatternOverride(const QString& value);
    // A stored "CheckerPattern" outside the list means pattern 1.
    static int EffectiveCheckerPattern(int stored, int patternCount);
    // The leading decimal number of `text` (blanks before it skipped, the
    // rest ignored); 0 when it starts with no number.
    static double ParseDecimal(const QString& text);
    // A decimal number (a leading number is taken, the rest ignored; nothing
    // readable reads 0); empty means 100; clamped to 12.5 … 800.
    static double ParseZoomInit(const QString& value);
    // A decimal 64-bit integer read like ParseZoomInit (saturating); empty
    // means 256000000.
    static qint64 ParseBitmapPasteMaxPixels(const QString& value);

    // Reads every value above from "Settings". A missing or negative
    // "PixelsRealTime2" is measured with `measure` and written back.
    void Load(CProfile& profile, const std::function<qint64()>& measure);
};
