/*
 * Grid item: a rectangle with equal inner column and row lines. Counts are checked when set and
 * clamped when drawn. One inner-line generator feeds both the painted path and the HTML stroke,
 * while hit testing computes the same equal divisions itself. The saved record is a tagged header
 * followed by columns, then rows.
 */
#include "CCGridItem.h"

#include "archive/CArchive.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CCPaintReach.h"
#include "items/CCPathSink.h"
#include "items/CHitTestResultItem.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// Record tag written before this item's own fields.
constexpr quint8 kGridTag = 0x80;
} // namespace

bool CCGridItem::SetCounts(int columnCount, int rowCount)
{
    // A rejected pair leaves both counts unchanged, even if only one of them is out of range.
    if (columnCount < kMinCount || columnCount > kMaxCount || rowCount < kMinCount
        || rowCount > kMaxCount)
        return false;
    columns = columnCount;
    rows = rowCount;
    return true;
}

// Counts read from a file skip SetCounts, so they are clamped here: 0 draws as 1 and 500 as 64.
int CCGridItem::DrawnColumns() const { return std::clamp<int>(columns, kMinCount, kMaxCount); }
int CCGridItem::DrawnRows() const { return std::clamp<int>(rows, kMinCount, kMaxCount); }

void CCGridItem::SerializeOwn(CArchive& ar)
{
    // Reading and writing share this order (header, columns, rows), so any new field must be
    // appended in both directions at once.
    SerializeRecordHeader(ar, kGridTag, 0);
    ar.Serialize(columns);
    ar.Serialize(rows);
}

std::shared_ptr<CHitTestResultRectItemBase> CCGridItem::NewHitResult() const
{
    return std::make_shared<CHitTestResultRectItem>();
}

void CCGridItem::AddInnerLines(CCPathSink& sink, const QRectF& frame) const
{
    sink.GridLines(frame, DrawnColumns(), DrawnRows());
}

QPainterPath CCGridItem::ShapePath(const QRectF& frame) const
{
    QPainterPath path = CCRectItemBase::ShapePath(frame);
    CCPainterPathSink sink(path);
    AddInnerLines(sink, frame);
    return path;
}

bool CCGridItem::HitTestBody(const QPointF& p, double tol, double& distance) const
{
    double band = 0.0;
    const bool onBand = HitTestRectBand(p, tol, band);
    // Exactly on the outline band, no inner line can be nearer, so the test returns at once.
    if (onBand && band == 0.0) {
        distance = 0.0;
        return true;
    }
    const QRectF f = GetFrame().normalized();
    // Inner lines count only when the outline is drawn and the point is inside the normalized
    // frame; otherwise the band result stands.
    if (!lineOn || !f.contains(p)) {
        if (onBand)
            distance = band;
        return onBand;
    }
    // Distances are measured from the stroke's edge. With lineWidth 2 and a point 1.5 from a line,
    // the distance is 0.5.
    const double hw = std::fabs(lineWidth) / 2.0;
    // The search starts from the band distance, or else from the tolerance, so only lines nearer
    // than either can win.
    double best = onBand ? band : tol;
    bool hit = onBand;
    const auto offer = [&](double offset) {
        const double d = std::max(0.0, std::fabs(offset) - hw);
        // The second clause lets a point on a line's stroke hit when the tolerance is 0, where d <
        // best would fail.
        if (d < best || (d == 0.0 && !hit)) {
            best = d;
            hit = true;
        }
    };
    const int c = DrawnColumns(), r = DrawnRows();
    // c columns have c - 1 inner lines. For x = 0, width 90 and c = 3, lines lie at 30 and 60.
    for (int i = 1; i < c; ++i)
        offer(p.x() - (f.x() + i * f.width() / c));
    for (int j = 1; j < r; ++j)
        offer(p.y() - (f.y() + j * f.height() / r));
    if (hit)
        distance = best;
    return hit;
}

void CCGridItem::PaintShape(QPainter& g, const QRectF& frame) const
{
    if (fillOn) {
        g.setPen(Qt::NoPen);
        g.setBrush(CachedFillBrush(frame));
        // The fill rectangle passes a reach of 0 because it has no pen width.
        g.drawRect(CCPaintReach::Rect(g, frame, 0.0));
    }
    if (lineOn) {
        // The rectangle and the inner lines in one path, so that dashes run
        // on and the lines share the outline's pen.
        g.setPen(CachedPen());
        g.setBrush(Qt::NoBrush);
        g.drawPath(CCPaintReach::Outline(g, ShapePath(frame), lineWidth));
    }
}

void CCGridItem::EmitHtml(CHtmlGenContext& writer) const
{
    const QRectF frame = GetFrame();
    EmitHtmlStyle(writer, EmitHtmlStyleFlag(), frame, rotation);
    const auto paint = [this, &writer, &frame] {
        EmitHtmlPath(writer);
        if (fillOn)
            writer.Fill();
        if (lineOn) {
            CCHtmlPathSink sink(writer);
            AddInnerLines(sink, frame);
            writer.Stroke();
        }
    };
    // An unrotated grid needs no saved state or transform.
    if (rotation == 0.0f) {
        paint();
        return;
    }
    // The saved state undoes the rotation transform when it goes out of scope after paint().
    CHtmlSavedState saved(writer);
    writer.Transform(RotationTransform());
    paint();
}

void CCGridItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCRectItemBase::DescribeInfo(out);
    out.Member("columns", columns);
    out.Member("rows", rows);
}
