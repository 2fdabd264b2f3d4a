#pragma once

#include <QPainterPath>

// A copy of `path` that shares no data with it, for handing to a painter.
//
// Qt's paint engines attach a converted form of every path they paint (about
// 3 KB whatever the path's size) to the path's data and keep it for as long as
// that data lives. Painting a cached path therefore keeps those kilobytes for
// as long as the cache lives: painting a drawing of thousands of items once
// would grow the heap by that much per item, each new page costing a page
// fault. A private copy takes the converted form with it when it goes, and
// the next item reuses the memory. The copy has the same elements and fill
// rule, so it paints the same pixels.
inline QPainterPath CCPaintCopy(const QPainterPath& path)
{
    if (path.isEmpty())
        return path;
    QPainterPath copy;
    copy.setFillRule(path.fillRule());
    copy.addPath(path);
    return copy;
}
