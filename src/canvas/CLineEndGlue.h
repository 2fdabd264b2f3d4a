#pragma once

#include "model/CCGlueLinks.h"

#include <QPointF>
#include <memory>
#include <optional>

class CCData;
class CCItem;
class CCLineItemBase;
class CHitTestResultItem;

// Gluing the end of a line that a gesture places or drags: the connection
// point under the pointer takes the end (Alt held: none does), the end is
// put on it, and the item whose points show is answered for the window to
// draw. Moving the end off every point frees it.
namespace CLineEndGlue {

// How near (window pixels) the pointer must come to a connection point.
constexpr double kReach = 8.0;

// The open line `item` as a line whose ends glue, or null.
CCLineItemBase* AsGluableLine(CCItem* item);
// Which end a drag with hit record `hit` moves (true: the last point), or
// none when it moves no end alone.
std::optional<bool> DraggedEnd(const std::shared_ptr<CHitTestResultItem>& hit);

// Glues (or frees) end `atEnd` of `line`, which the pointer at canvas point
// `p` holds at `zoom` percent, and puts its glued ends on their points. The
// line must be the edit's own.
std::optional<CCGlueLinks::CConnectionTarget> Update(CCData& data, CCLineItemBase& line, bool atEnd,
                                                     const QPointF& p, double zoom);
// The item whose points show under the pointer while a line tool is armed.
std::optional<CCGlueLinks::CConnectionTarget> Hover(const CCData& data, const QPointF& p, double zoom);

} // namespace CLineEndGlue
