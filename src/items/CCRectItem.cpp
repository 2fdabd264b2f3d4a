/*
 * Plain rectangle: chosen by the rectangle tool, writes an empty tagged record, uses the rectangle
 * hit result, and paints with one drawRect instead of the base path.
 */
#include "CCRectItem.h"

#include "archive/CArchive.h"
#include "items/CCPaintReach.h"
#include "items/CHitTestResultItem.h"

#include <QPainter>

bool CCRectItem::InitForTool(int toolIndex) { return toolIndex == CCTool::Rect; }

void CCRectItem::SerializeOwn(CArchive& ar)
{
    SerializeRecordHeader(ar, 0x39, 0);
}

std::shared_ptr<CHitTestResultRectItemBase> CCRectItem::NewHitResult() const
{
    return std::make_shared<CHitTestResultRectItem>();
}

void CCRectItem::PaintShape(QPainter& g, const QRectF& frame) const
{
    if (!lineOn && !fillOn)
        return;
    // One rectangle call fills and strokes without building a path.
    g.setPen(lineOn ? CachedPen() : QPen(Qt::NoPen));
    g.setBrush(fillOn ? CachedFillBrush(frame) : QBrush(Qt::NoBrush));
    // Without a stroke, the rectangle is adjusted with a line width of zero.
    g.drawRect(CCPaintReach::Rect(g, frame, lineOn ? lineWidth : 0.0));
}

