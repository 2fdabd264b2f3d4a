#pragma once

#include <QList>

class QGlyphRun;
class QPainter;
class QString;

// A paint device that wants to know which characters the glyphs drawn on it
// stand for. A paint engine gets text as glyphs only; a PDF writer told the
// characters can make every glyph search and copy as the text it shows,
// ligatures and glyphs that several characters share included.
class CCGlyphTextSink
{
public:
    virtual ~CCGlyphTextSink() = default;

    // The glyphs of `runs`, in the order they are drawn, together show
    // `text` (one character cluster, or several a ligature joins).
    virtual void GlyphsDrawn(const QList<QGlyphRun>& runs, const QString& text) = 0;

    // The sink of the device `g` paints on, or null.
    static CCGlyphTextSink* Of(QPainter& g);
};
