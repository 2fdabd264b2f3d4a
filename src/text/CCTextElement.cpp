#include "CCTextElement.h"

#include "archive/CArchive.h"
#include "items/CCGlyphTextSink.h"
#include "platform/CCharClassifier.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QImage>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {
constexpr quint8 kTag = 0xD3;
constexpr quint16 kVersion = 0;
// Text is shaped for a device of this resolution; fonts are sized through it
// so that one canvas unit is one pixel.
constexpr double kMeasureDpi = 96.0;
constexpr size_t kClustersPerPiece = 128;

qint64 g_measureCount = 0;

// One unwrapped, strictly left-to-right line of `text`; trailing white space
// is part of its width.
std::shared_ptr<QTextLayout> LayOut(const QString& text, const QFont& font, QPaintDevice* device)
{
    auto layout = std::make_shared<QTextLayout>(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(Qt::LeftToRight);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(0);
    layout->endLayout();
    return layout;
}

QPaintDevice* MeasureDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(kMeasureDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}
} // namespace

CCTextElement::CCTextElement() : style(std::make_shared<CCTextDeco>()) {}

CCTextElement::CCTextElement(const QString& text, const CCTextDeco& s)
    : style(std::make_shared<CCTextDeco>(s))
{
    SetText(text);
}

void CCTextElement::SetText(const QString& text)
{
    m_text = text;
    Rebuild();
}

void CCTextElement::InsertAt(int offset, const QString& piece)
{
    m_text.insert(offset, piece);
    Rebuild();
}

void CCTextElement::RemoveAt(int offset, int count)
{
    m_text.remove(offset, count);
    Rebuild();
}

void CCTextElement::Rebuild()
{
    CCharClassifier::SanitizeText(m_text);
    CCharClassifier::CResult info = CCharClassifier::Classify(m_text);
    m_classes = std::move(info.classes);
    m_flags = std::move(info.flags);
    m_clusters.clear();
    m_clusterIndex.assign(m_flags.size(), 0);
    // A code unit also joins the cluster before it when it does not start a
    // grapheme cluster: emoji joined by U+200D, skin-tone modifiers, flag
    // pairs and variation selectors stay one caret stop, as the user sees
    // one character.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, m_text);
    for (size_t i = 0; i < m_flags.size(); ++i) {
        graphemes.setPosition(static_cast<int>(i));
        const bool joins = (m_flags[i] & (CCharClassifier::LowSurrogate | CCharClassifier::Combining)) != 0
            || (i > 0 && !graphemes.isAtBoundary());
        if (!joins || m_clusters.empty())
            m_clusters.push_back({static_cast<int>(i), 0});
        ++m_clusters.back().length;
        m_clusterIndex[i] = static_cast<int>(m_clusters.size()) - 1;
    }
}

int CCTextElement::ClusterStartBefore(int offset) const
{
    if (offset <= 0)
        return 0;
    return m_clusters[static_cast<size_t>(ClusterIndexAt(offset - 1))].start;
}

int CCTextElement::ClusterEndAt(int offset) const
{
    if (offset >= Length())
        return Length();
    const CCluster& c = m_clusters[static_cast<size_t>(ClusterIndexAt(offset))];
    return c.start + c.length;
}

bool CCTextElement::IsClusterStart(int offset) const
{
    if (offset <= 0 || offset >= Length())
        return true;
    return m_clusters[static_cast<size_t>(ClusterIndexAt(offset))].start == offset;
}

std::shared_ptr<CCTextElement> CCTextElement::DeepCopy() const
{
    auto copy = std::make_shared<CCTextElement>(*this);
    copy->style = std::make_shared<CCTextDeco>(*style);
    return copy;
}

void CCTextElement::Serialize(CArchive& ar)
{
    SerializeRecordHeader(ar, kTag, kVersion);
    if (ar.IsStoring()) {
        ar.WriteString(m_text);
        style->Serialize(ar);
        return;
    }
    const QString text = ar.ReadString();
    auto fresh = std::make_shared<CCTextDeco>();
    fresh->Serialize(ar);
    style = std::move(fresh);
    SetText(text);
    m_measurement.reset();
}

qint64 CCTextElement::MeasureCount() { return g_measureCount; }

const CCTextElement::CMeasurement& CCTextElement::Measure(int quality) const
{
    if (m_measurement && m_measurement->quality == quality && m_measurement->text == m_text
        && m_measurement->style == *style) {
        return *m_measurement;
    }
    ++g_measureCount;

    auto m = std::make_shared<CMeasurement>();
    m->style = *style;
    m->text = m_text;
    m->quality = quality;

    QPaintDevice* device = MeasureDevice();
    const QFont font = style->MakeFont(kMeasureDpi, quality != 1);
    const QFontMetricsF metrics(font, device);
    const double ascent = metrics.ascent();
    const double descent = metrics.descent();

    double width = 0.0;
    if (!m_text.isEmpty()) {
        // Breaks inside a run (only possible in text read from a file) would
        // start new layout lines, and a tab would jump to a tab stop; shape
        // them as spaces of the same length, as the page writes them, so the
        // picture and the page place the line alike.
        QString shaped = m_text;
        for (QChar& c : shaped) {
            const char16_t u = c.unicode();
            if (u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == u'\t' || u == 0x2028 || u == 0x2029)
                c = QChar(u' ');
        }
        auto layout = LayOut(shaped, font, device);
        const QTextLine line = layout->lineAt(0);
        if (line.isValid()) {
            m->layoutAscent = line.ascent();
            m->clusterRects.reserve(m_clusters.size());
            // Finding a cursor's x walks the text before it, so long runs are
            // measured in pieces of whole clusters laid end to end; the run is
            // still drawn from one layout of the whole text.
            double pieceX = 0.0;
            for (size_t first = 0; first < m_clusters.size(); first += kClustersPerPiece) {
                const size_t end = std::min(first + kClustersPerPiece, m_clusters.size());
                const int from = m_clusters[first].start;
                const int to = m_clusters[end - 1].start + m_clusters[end - 1].length;
                std::shared_ptr<QTextLayout> pieceLayout =
                    (first == 0 && end == m_clusters.size()) ? layout
                                                             : LayOut(shaped.mid(from, to - from), font, device);
                const QTextLine pieceLine = pieceLayout->lineAt(0);
                if (!pieceLine.isValid())
                    break;
                const double base = first == 0 ? 0.0 : pieceLine.cursorToX(0);
                for (size_t c = first; c < end; ++c) {
                    const double left = pieceLine.cursorToX(m_clusters[c].start - from) - base;
                    const double right =
                        pieceLine.cursorToX(m_clusters[c].start + m_clusters[c].length - from) - base;
                    m->clusterRects.emplace_back(pieceX + left, -ascent,
                                                 std::max(0.0, right - left), ascent + descent);
                }
                pieceX += pieceLine.cursorToX(to - from) - base;
            }
            if (!m->clusterRects.empty()) {
                m->drawOffset = m->clusterRects.front().x();
                for (QRectF& r : m->clusterRects)
                    r.translate(-m->drawOffset, 0.0);
                width = m->clusterRects.back().right();
            }
        }
        if (style->PixelSize() < 1.0) {
            for (const QGlyphRun& run : layout->glyphRuns()) {
                if (run.rawFont().fontTable("head").isEmpty())
                    m->boxesOnly = true;
            }
        }
        m->layout = std::move(layout);
    }
    m->box = QRectF(0.0, -ascent, width, ascent + descent);
    m_measurement = std::move(m);
    return *m_measurement;
}

namespace {

// True when the two sets of glyphs have a glyph in common (the same glyph
// at the same place): the clusters they belong to were drawn as one.
bool ShareAGlyph(const QList<QGlyphRun>& a, const QList<QGlyphRun>& b)
{
    for (const QGlyphRun& x : a) {
        const QList<quint32> xGlyphs = x.glyphIndexes();
        const QList<QPointF> xPositions = x.positions();
        for (const QGlyphRun& y : b) {
            const QList<quint32> yGlyphs = y.glyphIndexes();
            const QList<QPointF> yPositions = y.positions();
            for (qsizetype i = 0; i < xGlyphs.size(); ++i) {
                for (qsizetype j = 0; j < yGlyphs.size(); ++j) {
                    if (xGlyphs[i] == yGlyphs[j] && xPositions.value(i) == yPositions.value(j))
                        return true;
                }
            }
        }
    }
    return false;
}

} // namespace

void CCTextElement::ReportGlyphs(CCGlyphTextSink& sink, int quality) const
{
    const CMeasurement& m = Measure(quality);
    if (!m.layout)
        return;
    const QTextLayout& layout = *m.layout;
    // The text as shaped: breaks and tabs were drawn as spaces.
    const QString& shaped = layout.text();
    int groupStart = 0;
    int groupEnd = 0;
    QList<QGlyphRun> groupRuns;
    const auto flush = [&] {
        if (groupEnd > groupStart && !groupRuns.isEmpty())
            sink.GlyphsDrawn(layout.glyphRuns(groupStart, groupEnd - groupStart), shaped.mid(groupStart, groupEnd - groupStart));
    };
    for (const CCluster& cluster : m_clusters) {
        const QList<QGlyphRun> runs = layout.glyphRuns(cluster.start, cluster.length);
        if (groupEnd > groupStart && ShareAGlyph(runs, groupRuns)) {
            groupEnd = cluster.start + cluster.length;
            groupRuns += runs;
            continue;
        }
        flush();
        groupStart = cluster.start;
        groupEnd = cluster.start + cluster.length;
        groupRuns = runs;
    }
    flush();
}

double CCTextElement::XOfOffset(int offset, int quality) const
{
    const CMeasurement& m = Measure(quality);
    if (offset >= Length() || m.clusterRects.empty())
        return offset <= 0 ? 0.0 : m.box.width();
    if (offset <= 0)
        return 0.0;
    const size_t index = static_cast<size_t>(ClusterIndexAt(offset));
    if (index >= m.clusterRects.size())
        return m.box.width();
    return m.clusterRects[index].x();
}
