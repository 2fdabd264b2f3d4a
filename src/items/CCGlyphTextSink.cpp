#include "CCGlyphTextSink.h"

#include <QPainter>

// Casts the painter's paint device to a glyph text sink.
CCGlyphTextSink* CCGlyphTextSink::Of(QPainter& g)
{
    return dynamic_cast<CCGlyphTextSink*>(g.device());
}
