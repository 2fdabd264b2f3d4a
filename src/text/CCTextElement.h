#pragma once

#include "text/CCTextDeco.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class CArchive;
class CCGlyphTextSink;
class QTextLayout;

// One run of a text line: text in one character style. Besides the text and
// the style it keeps derived data: the character classes and clusters (the
// caret stops) rebuilt whenever the text is set, and the measured cluster
// rectangles, cached until the style, the text or the rendering quality
// changes.
class CCTextElement
{
public:
    struct CCluster
    {
        int start = 0;
        int length = 0;
    };

    // A finished measurement; shared between copies of a run since it never
    // changes once made.
    struct CMeasurement
    {
        CCTextDeco style;                   // key: style, text and quality
        QString text;
        int quality = 0;
        std::vector<QRectF> clusterRects;   // x relative to the run start
        QRectF box;                         // (0, -ascent, width, ascent + descent)
        double drawOffset = 0.0;            // first cluster's left before the shift
        double layoutAscent = 0.0;          // ascent of the shaped line (fallback fonts)
        std::shared_ptr<const QTextLayout> layout;   // empty for an empty run
        // The size is below what any face renders (under half a pixel):
        // the layout holds placeholder boxes instead of glyphs, which a
        // scalable output (PDF) would show as dots. Such a run draws
        // nothing, as it shows nothing in a picture.
        bool boxesOnly = false;
    };

    CCTextElement();
    explicit CCTextElement(const QString& text, const CCTextDeco& style);

    std::shared_ptr<CCTextDeco> style;

    const QString& GetText() const { return m_text; }
    int Length() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.isEmpty(); }
    // Sets the text (NULs and right-to-left characters replaced) and rebuilds
    // the character classes and clusters.
    void SetText(const QString& text);
    void InsertAt(int offset, const QString& piece);
    void RemoveAt(int offset, int count);

    // Tells `sink` which characters the glyphs of the measured layout (as
    // drawn at `quality`) stand for, in drawing order: each character
    // cluster with its glyphs, clusters that share a glyph (a ligature)
    // together.
    void ReportGlyphs(CCGlyphTextSink& sink, int quality) const;

    const std::vector<quint8>& CharClasses() const { return m_classes; }
    const std::vector<quint8>& CharFlags() const { return m_flags; }
    const std::vector<CCluster>& Clusters() const { return m_clusters; }
    // Index of the cluster that holds code unit `offset` (0 <= offset < Length()).
    int ClusterIndexAt(int offset) const { return m_clusterIndex[static_cast<size_t>(offset)]; }
    // Start of the cluster that ends at or contains offset - 1 (offset > 0).
    int ClusterStartBefore(int offset) const;
    // End of the cluster that starts at or contains `offset` (offset < Length()).
    int ClusterEndAt(int offset) const;
    // True at 0, at Length() and at every cluster start.
    bool IsClusterStart(int offset) const;

    // A private copy with its own style.
    std::shared_ptr<CCTextElement> DeepCopy() const;

    // Record tag 0xD3, version 0; loading gives the run a fresh style.
    void Serialize(CArchive& ar);

    // Measures the run (or returns the cached measurement). Measurement does
    // not depend on the zoom: text is shaped in canvas units and scaled with
    // the painter, so one measurement serves every zoom.
    const CMeasurement& Measure(int quality) const;
    // Number of measurements actually made in this process (diagnostics and
    // benchmarks).
    static qint64 MeasureCount();

    // x of a char offset relative to the run start (the run width at the end).
    double XOfOffset(int offset, int quality) const;

    // Laid-out origin (x, top) of the run from the last layout.
    mutable QPointF origin;

private:
    void Rebuild();

    QString m_text;
    std::vector<quint8> m_classes;
    std::vector<quint8> m_flags;
    std::vector<CCluster> m_clusters;
    std::vector<int> m_clusterIndex;
    mutable std::shared_ptr<const CMeasurement> m_measurement;
};

using CCTextElementPtr = std::shared_ptr<CCTextElement>;
