// The mouse side of the text item: which character lies under a point,
// selecting by click, Shift-click, double click and drag, the selection
// highlight and frame, and text dropped onto the item.
#include "CCTextItem.h"

#include "items/CCGeometry.h"
#include "items/CCustomDragFncParam.h"
#include "items/CDrawResources.h"
#include "items/COleDropHitTestResultItem.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "text/CCTextClipboard.h"
#include "text/CHitTestResultTextItem.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kDoubleClick = 0x8000;   // the canvas' double-click bit in the mouse flags

// Distance of `p` to the outline of `rect` (inside or outside).
double DistanceToOutline(const QRectF& rect, const QPointF& p)
{
    const bool inside = rect.contains(p);
    if (inside) {
        return std::min({p.x() - rect.left(), rect.right() - p.x(), p.y() - rect.top(),
                         rect.bottom() - p.y()});
    }
    const double dx = std::max({rect.left() - p.x(), 0.0, p.x() - rect.right()});
    const double dy = std::max({rect.top() - p.y(), 0.0, p.y() - rect.bottom()});
    return std::hypot(dx, dy);
}

// Run data of a line end: the last run, its start, its length as both offsets.
void SetLineEnd(CHitTestResultTextItem& r, const CCTextLine& line, int lineIndex)
{
    r.run = static_cast<int>(line.runs.size()) - 1;
    r.runStart = line.RunStart(r.run);
    r.caretOffset = r.clusterOffset = line.runs.back()->Length();
    r.position = CCTextPosition{lineIndex, line.Length()};
}

} // namespace

// ---- positions under points ----------------------------------------------------------

std::shared_ptr<CHitTestResultTextItem> CCTextItem::PositionFromPoint(const QPointF& point,
                                                                      double tolerance) const
{
    Layout();
    auto r = std::make_shared<CHitTestResultTextItem>();
    // rotation is in hundredths of a degree (it also goes to QPainter::rotate divided by 100). The
    // point is turned back by that angle around Anchor() so that every later test compares it with
    // the unrotated layout boxes.
    const QPointF q = rotation != 0.0f ? CCGeometry::RotatePoint(point, Anchor(), -rotation / 100.0) : point;
    const QRectF& box = m_layout.box;
    const int count = static_cast<int>(lines.size());
    if (q.y() < box.top())
        return r;
    // Below the box the answer is the end of the last line, again without charHit.
    if (q.y() > box.bottom()) {
        SetLineEnd(*r, *lines.back(), count - 1);
        return r;
    }
    int lineIndex = 0;
    for (int i = 1; i < count; ++i) {
        if (lines[static_cast<size_t>(i)]->origin.y() <= q.y())
            lineIndex = i;
    }
    const CCTextLine& line = *lines[static_cast<size_t>(lineIndex)];
    const double left = line.origin.x();
    const double right = left + line.box.width();
    // Left of the line the position is the line start. It counts as a hit only when the gap is at
    // most the tolerance, while the right side below needs the gap to be strictly less.
    if (q.x() < left) {
        const double gap = left - q.x();
        r->position = CCTextPosition{lineIndex, 0};
        if (gap <= tolerance) {
            r->charHit = r->hit = true;
            r->distance = static_cast<float>(gap);
        }
        return r;
    }
    if (q.x() > right) {
        const double gap = q.x() - right;
        SetLineEnd(*r, line, lineIndex);
        if (gap < tolerance) {
            r->charHit = r->hit = true;
            r->distance = static_cast<float>(gap);
        }
        return r;
    }
    // Inside the line's horizontal span the hit always has distance 0, and CharAtX supplies the
    // char offset.
    r->charHit = r->hit = true;
    r->distance = 0.0f;
    r->position = CCTextPosition{lineIndex, CharAtX(lineIndex, q.x())};
    // The run and the cluster under the point, as CharAtX finds them.
    size_t run = 0;
    // Run 0 is the default, so a point left of run 1's origin lands in run 0.
    for (size_t i = 1; i < line.runs.size(); ++i) {
        if (line.runs[i]->origin.x() <= q.x())
            run = i;
    }
    const CCTextElement& element = *line.runs[run];
    r->run = static_cast<int>(run);
    r->runStart = line.RunStart(r->run);
    // caretOffset is clamped to 0 … run length, so a char offset from CharAtX that lies outside
    // this run still gives an offset inside it.
    r->caretOffset = std::clamp(r->position.ch - r->runStart, 0, element.Length());
    // The cluster rects are relative to the run's origin, hence the element.origin.x() added
    // below. The cluster is the last one whose left edge is at or before the point, and a run with
    // no rects gives clusterOffset 0.
    const std::vector<QRectF>& rects = element.Measure(EffectiveQuality()).clusterRects;
    size_t cluster = 0;
    for (size_t i = 1; i < rects.size(); ++i) {
        if (element.origin.x() + rects[i].x() <= q.x())
            cluster = i;
    }
    r->clusterOffset = rects.empty() ? 0 : element.Clusters()[cluster].start;
    return r;
}

// A word is the longest stretch of chars around the given offset whose char class equals that
// offset's class. The scan stays inside one run, so a word split over two styles stops at the run
// edge. The bounds returned are line offsets, the run start added.
std::pair<int, int> CCTextItem::WordBoundsAt(int lineIndex, int runIndex, int offset) const
{
    const CCTextLine& line = *lines[static_cast<size_t>(lineIndex)];
    runIndex = std::clamp(runIndex, 0, static_cast<int>(line.runs.size()) - 1);
    const CCTextElement& run = *line.runs[static_cast<size_t>(runIndex)];
    const int start = line.RunStart(runIndex);
    const int length = run.Length();
    if (length == 0)
        return {start, start};
    // The offset is clamped to the last char, so an offset at the run end takes the class of the
    // char before it.
    const int o = std::clamp(offset, 0, length - 1);
    const std::vector<quint8>& classes = run.CharClasses();
    const quint8 k = classes[static_cast<size_t>(o)];
    int s = run.Clusters()[static_cast<size_t>(run.ClusterIndexAt(o))].start;
    while (s > 0) {
        const int previous = run.ClusterStartBefore(s);
        if (classes[static_cast<size_t>(previous)] != k)
            break;
        s = previous;
    }
    int e = run.ClusterEndAt(o);
    while (e < length && classes[static_cast<size_t>(e)] == k)
        e = run.ClusterEndAt(e);
    return {start + s, start + e};
}

// The selection is half-open: SelectionEnd itself is not a selected char.
bool CCTextItem::IsCharSelected(const CCTextPosition& p) const
{
    return HasSelection() && SelectionStart() <= p && p < SelectionEnd();
}

// The quad spans the full line height at the x of the clamped position. Its corners run top-left,
// top-right, bottom-right, bottom-left, in unzoomed layout coordinates, turned by the item's
// rotation.
std::array<QPointF, 4> CCTextItem::CaretQuadAt(const CCTextPosition& position, double width) const
{
    Layout();
    const CCTextPosition p = ClampPosition(position);
    const CCTextLine& line = *lines[static_cast<size_t>(p.line)];
    const double x = XOfPosition(p);
    const double top = line.origin.y();
    const double bottom = top + line.box.height();
    std::array<QPointF, 4> quad = {QPointF(x, top), QPointF(x + width, top), QPointF(x + width, bottom),
                                   QPointF(x, bottom)};
    if (rotation != 0.0f) {
        for (QPointF& corner : quad)
            corner = CCGeometry::RotatePoint(corner, Anchor(), rotation / 100.0);
    }
    return quad;
}

// ---- hit test -----------------------------------------------------------------------

std::shared_ptr<CHitTestResultItem> CCTextItem::HitTest(const CHitTestParam& param, bool selectedPass) const
{
    std::shared_ptr<CHitTestResultTextItem> r = PositionFromPoint(param.Point(), param.tolerance);
    // The selection only counts when this item is the one selected item. With several items
    // selected, a click over selected text still gets the I-beam.
    const bool onlySelected = param.selected && !param.moreThanOneSelected;
    if (r->charHit) {
        r->inSelection = onlySelected && IsCharSelected(CCTextPosition{r->position.line, r->ClusterChar()});
        if (selectedPass && !r->inSelection)
            return nullptr;   // the pass over all items answers with the I-beam
        // The arrow over selected text signals that pressing there drags the selection (see
        // OnMouseSelect).
        r->cursorKind = r->inSelection ? CCCursor::Arrow : CCCursor::IBeam;
        return r;
    }
    // The border band answers only in the selected pass and only for a selected item.
    if (!selectedPass || !param.selected)
        return nullptr;
    // The border band: from the box edge to twice the tolerance outside it.
    const QPointF q = rotation != 0.0f ? CCGeometry::RotatePoint(param.Point(), Anchor(), -rotation / 100.0)
                                       : param.Point();
    const double t = param.tolerance;
    // With t = 3, a point 1 unit right of the box lies 2 inside the grown outline, so d = 2 and it
    // hits. A point 1 unit inside the box gives d = 4 and misses.
    const double d = DistanceToOutline(m_layout.box.adjusted(-t, -t, t, t), q);
    if (d > t)
        return nullptr;
    auto border = std::make_shared<CHitTestResultTextItem>();
    border->hit = true;
    border->distance = static_cast<float>(d);
    border->cursorKind = CCCursor::Move;
    return border;
}

// ---- selecting with the mouse ----------------------------------------------------------

std::shared_ptr<COnMouseSelectResultItem> CCTextItem::OnMouseSelect(
    CPlexaDoc*, const CHitTestParam&, int keys, const std::shared_ptr<CHitTestResultItem>& hit)
{
    // editing is cleared first, so a border click or a non-text hit leaves the item not editing.
    editing = false;
    const auto h = KindCast<CHitTestResultTextItem>(hit);
    if (!h)
        return nullptr;
    ClampPositions();
    auto answer = std::make_shared<COnMouseSelectResultItem>();
    if (!h->charHit) {
        // The border: the selection collapses and the canvas moves the item.
        selectionAnchor = caret;
        answer->repaint = true;
        return answer;
    }
    editing = true;
    // The double-click case is tested first, so it wins over Shift and the right button. The word
    // bounds are stored on the hit object, which TrackHandleDrag receives again to keep the word
    // while dragging. The second MoveCaret extends from the word start to the word end.
    if (keys & kDoubleClick) {
        const auto [start, end] = WordBoundsAt(h->position.line, h->run, h->clusterOffset);
        h->wordMode = true;
        h->wordStart = CCTextPosition{h->position.line, start};
        h->wordEnd = CCTextPosition{h->position.line, end};
        MoveCaret(h->wordStart, false);
        MoveCaret(h->wordEnd, true);
    } else if (h->inSelection && (keys & CCKeys::RButton)) {
        // The selection stays for the context menu's commands.
        answer->repaint = true;
        return answer;
    } else if (h->inSelection) {
        // A press on the selection changes nothing yet. The returned action starts a drag of the
        // selection's data, and ownership of that data passes to dragOut through release(). If
        // nothing was dropped and the pointer stayed in the start rect, it was a plain click and
        // only then is the caret placed.
        const CCTextPosition pressed = h->position;
        answer->action = [this, pressed](CCustomDragFncParam& param) {
            std::unique_ptr<QMimeData> data = CCTextClipboard::Build(*this);
            if (!data || !param.dragOut)
                return;
            const CDragOutOutcome outcome = param.dragOut(data.release());
            if (!outcome.dropped && outcome.stillInStartRect)
                MoveCaret(pressed, false);   // a click inside the selection places the caret
        };
        return answer;
    } else {
        // A plain click collapses the selection at the point, and Shift extends it from the
        // current anchor.
        MoveCaret(h->position, (keys & CCKeys::Shift) != 0);
    }
    // Only word and plain clicks get here, so only they ask for handleDrag; the border,
    // right-button and in-selection cases returned earlier without it.
    answer->handleDrag = true;
    answer->repaint = true;
    return answer;
}

bool CCTextItem::WouldHandleDragChange(const QPointF&, int, const std::shared_ptr<CHitTestResultItem>& hit) const
{
    const auto h = KindCast<CHitTestResultTextItem>(hit);
    // Border hits never take a drag change, only hits on the text.
    return h && h->charHit;
}

std::shared_ptr<COnDragResultItem> CCTextItem::TrackHandleDrag(const QPointF& point, int,
                                                               const std::shared_ptr<CHitTestResultItem>& hit)
{
    const auto h = KindCast<CHitTestResultTextItem>(hit);
    if (!h || !h->charHit)
        return nullptr;
    ClampPositions();
    // Above the box the position is the text start, below it the text end.
    const std::shared_ptr<CHitTestResultTextItem> p = PositionFromPoint(point, 0.0);
    // A plain drag moves only the caret, and the anchor stays where the press put it.
    if (!h->wordMode) {
        MoveCaret(p->position, true);
    } else {
        const auto [start, end] = WordBoundsAt(p->position.line, p->run, p->clusterOffset);
        // The selection always holds the double-clicked word and whole words.
        if (CCTextPosition{p->position.line, start} < h->wordStart) {
            selectionAnchor = ClampPosition(h->wordEnd);
            caret = CCTextPosition{p->position.line, start};
        } else {
            selectionAnchor = ClampPosition(h->wordStart);
            caret = CCTextPosition{p->position.line, end};
        }
        // caret and anchor are assigned directly here rather than through MoveCaret, so the
        // remembered caret x and the pending style are cleared by hand.
        preferredCaretX = -1.0f;
        pendingStyle.clear();
    }
    auto answer = std::make_shared<COnDragResultItem>();
    answer->displayChanged = true;
    answer->cursorKind = CCCursor::IBeam;
    answer->notify = true;
    answer->hint = 1;   // the selection changed: the panel shows its styles
    return answer;
}

// ---- selection display ----------------------------------------------------------------

std::shared_ptr<CDrawSelResultItem> CCTextItem::DrawHandles(QPainter& g, const CCHandleContext& view,
                                                            const std::shared_ptr<CHitTestResultItem>&) const
{
    Layout();
    // Zoom is a percentage; zero or less draws at 100%.
    const double z = view.zoom > 0.0 ? view.zoom / 100.0 : 1.0;
    const CDrawResources& resources = CDrawResources::Get();
    g.save();
    // Rotating the painter around the zoomed anchor lets the unrotated layout coordinates below be
    // drawn turned.
    if (rotation != 0.0f) {
        const QPointF a = Anchor() * z;
        g.translate(a);
        g.rotate(rotation / 100.0);
        g.translate(-a);
    }
    // Without clipping, a huge rect makes every intersection test below pass.
    const QRectF clip = g.hasClipping() ? g.clipBoundingRect() : QRectF(-1e12, -1e12, 2e12, 2e12);

    if (!view.multipleSelected && HasSelection()) {
        // One rectangle per selected part of a line; a part without width (a
        // selected line break) shows nothing.
        const CCTextPosition s = ClampPosition(SelectionStart());
        const CCTextPosition e = ClampPosition(SelectionEnd());
        QPainterPath path;
        // Winding fill keeps touching or overlapping rectangles filled, where odd-even filling
        // could leave holes.
        path.setFillRule(Qt::WindingFill);
        for (int l = s.line; l <= e.line; ++l) {
            const CCTextLine& line = *lines[static_cast<size_t>(l)];
            const QRectF lineBox(line.origin.x() * z, line.origin.y() * z, line.box.width() * z,
                                 line.box.height() * z);
            if (!lineBox.adjusted(-1, -1, 1, 1).intersects(clip))
                continue;
            const double x0 = XOfPosition(CCTextPosition{l, l == s.line ? s.ch : 0});
            const double x1 = XOfPosition(CCTextPosition{l, l == e.line ? e.ch : line.Length()});
            if (x1 - x0 <= 0.0)
                continue;
            path.addRect(QRectF(x0 * z, lineBox.top(), (x1 - x0) * z, lineBox.height()));
        }
        g.fillPath(path, resources.textSelectionBrush);
    }

    // The frame lies in the middle of the border band.
    const double r = kBorderBand;
    const QRectF box = m_layout.box;
    const QRectF frame(box.left() * z - r, box.top() * z - r, box.width() * z + 2 * r, box.height() * z + 2 * r);
    if (frame.adjusted(-1, -1, 1, 1).intersects(clip)) {
        // The white pen is drawn over the black one on the same rectangle. With antialiasing off,
        // the lines land on whole pixels.
        g.setRenderHint(QPainter::Antialiasing, false);
        g.setBrush(Qt::NoBrush);
        g.setPen(resources.selectionBlackPen);
        g.drawRect(frame);
        g.setPen(resources.selectionWhitePen);
        g.drawRect(frame);
    }
    g.restore();
    return nullptr;
}

// ---- drops --------------------------------------------------------------------------------

std::shared_ptr<COleDropHitTestResultItem> CCTextItem::QueryDrop(const QMimeData& data,
                                                                 const CHitTestParam& param) const
{
    // Only data holding text, dropped onto characters within the tolerance, gets an answer. The
    // hit is kept for AcceptsDropAt, ApplyDrop and DrawDropCaret.
    if (!CCTextClipboard::HasText(data))
        return nullptr;
    std::shared_ptr<CHitTestResultTextItem> hit = PositionFromPoint(param.Point(), param.tolerance);
    if (!hit->charHit)
        return nullptr;
    auto answer = std::make_shared<COleDropHitTestResultItem>();
    answer->copy = answer->move = true;
    answer->hit = std::move(hit);
    return answer;
}

bool CCTextItem::AcceptsDropAt(const std::shared_ptr<COleDropHitTestResultItem>& drop) const
{
    // A missing drop, or a hit that is not on text, is refused.
    const auto h = drop ? KindCast<CHitTestResultTextItem>(drop->hit) : nullptr;
    if (!h)
        return false;
    // Dropping the dragged selection onto itself (either end included) would
    // change nothing.
    if (drop->fromSelf && HasSelection()) {
        const CCTextPosition t = ClampPosition(h->position);
        // With the selection 4..7, targets 4 to 7 are refused, while 3 and 8 are accepted.
        return t < SelectionStart() || SelectionEnd() < t;
    }
    return true;
}

bool CCTextItem::ApplyDrop(const QMimeData& data, const std::shared_ptr<COleDropHitTestResultItem>& drop)
{
    if (!AcceptsDropAt(drop))
        return false;
    ClampPositions();
    const auto h = KindCast<CHitTestResultTextItem>(drop->hit);
    CCTextPosition t = ClampPosition(h->position);
    if (drop->fromSelf && drop->moveEffect && HasSelection()) {
        // The dragged text leaves first; a target after it moves back so that
        // it stays before the same character.
        const CCTextPosition s = SelectionStart();
        const CCTextPosition e = SelectionEnd();
        DeleteSelection();
        // Targets before the selection keep their place. With the selection {0,2}…{1,3} and target
        // {1,5}, the target becomes {0,4}. Target {3,1} becomes {2,1}.
        if (e < t) {
            const bool onEndLine = t.line == e.line;
            t.line -= e.line - s.line;
            if (onEndLine)
                t.ch = s.ch + (t.ch - e.ch);
        }
    }
    // The caret goes to the target first because Paste inserts there.
    MoveCaret(t, false);
    if (CCTextClipboard::Paste(*this, data, true) != CCTextClipboard::PasteResult::Pasted)
        return false;
    // editing is set only when Paste reports success.
    editing = true;
    return true;
}

void CCTextItem::DrawDropCaret(QPainter& g, const CCHandleContext& view,
                               const std::shared_ptr<COleDropHitTestResultItem>& drop) const
{
    // The same acceptance test as ApplyDrop, so no caret shows where a drop would be refused.
    if (!AcceptsDropAt(drop))
        return;
    const auto h = KindCast<CHitTestResultTextItem>(drop->hit);
    const double z = view.zoom > 0.0 ? view.zoom / 100.0 : 1.0;
    const CDrawResources& resources = CDrawResources::Get();
    // The width is divided by the zoom before the corners are multiplied by it, so the caret stays
    // caretWidth pixels wide at any zoom. For example, 2 at 200% gives 1 in layout and 2 on
    // screen.
    std::array<QPointF, 4> quad = CaretQuadAt(h->position, resources.caretWidth / z);
    for (QPointF& corner : quad)
        corner *= z;
    g.save();
    g.setPen(Qt::NoPen);
    g.setBrush(resources.caretOnBrush);
    g.drawPolygon(quad.data(), 4);
    g.restore();
}
