/*
 * Aligns, evenly spaces and equalises the size of the selected items of a canvas item list. Each
 * public function first gathers the selected items through Selected, then works out a per-item
 * offset or extent from their drawn bounds. It applies that through MoveAlong, ResizeFrame or
 * ScaleAbout. A function answers true only when at least one item really changed; moves smaller
 * than kAligned do not count.
 */
#include "CCArrange.h"

#include "items/CCImageItem.h"
#include "items/CCItemList.h"
#include "items/CCRectItemBase.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace CCArrange {

namespace {

// Keeps the selection's order, so front() is the first selected item, which Align and MakeSameSize
// use as reference; indexes outside the list are skipped, and a repeated index yields the same
// item twice.
std::vector<CCItem*> Selected(const CCItemList& data)
{
    std::vector<CCItem*> items;
    for (int index : data.selection) {
        if (index >= 0 && index < static_cast<int>(data.items.size()))
            items.push_back(data.items[size_t(index)].get());
    }
    return items;
}

// Low and Extent pick the left edge and width for Horizontal, the top edge and height for
// Vertical, so one code path serves both axes.
double Low(const QRectF& r, Axis axis) { return axis == Axis::Horizontal ? r.left() : r.top(); }
double Extent(const QRectF& r, Axis axis) { return axis == Axis::Horizontal ? r.width() : r.height(); }

// Items keep their coordinates as floats: what is left after they moved is
// below this and counts as aligned.
constexpr double kAligned = 1e-3;

bool MoveAlong(CCItem& item, Axis axis, double by)
{
    // Moves under kAligned and non-finite ones are refused with false, so callers count only real
    // moves; the other axis always gets 0.
    if (std::abs(by) < kAligned || !std::isfinite(by))
        return false;
    item.MoveBy(axis == Axis::Horizontal ? by : 0.0, axis == Axis::Vertical ? by : 0.0);
    return true;
}

// Sets the frame's extent along `axis` to `extent`, keeping its centre.
template <typename T>
bool ResizeFrame(T& item, Axis axis, double extent)
{
    // Works on the item's own frame, not its drawn bounds, and answers false when the new extent
    // leaves the frame equal to the old one.
    QRectF frame = item.GetFrame();
    const QPointF centre = frame.center();
    if (axis == Axis::Horizontal)
        frame.setWidth(extent);
    else
        frame.setHeight(extent);
    frame.moveCenter(centre);
    if (frame == item.GetFrame())
        return false;
    item.SetFrame(frame);
    return true;
}

} // namespace

QRectF SelectionBounds(const CCItemList& data)
{
    QRectF bounds;
    for (const CCItem* item : Selected(data)) {
        const QRectF b = item->GetBounds();
        // The first item's bounds are taken as they are instead of being united with the starting
        // null rectangle.
        bounds = bounds.isNull() ? b : bounds.united(b);
    }
    return bounds;
}

bool CanAlign(const CCItemList& data) { return Selected(data).size() >= 2; }
bool CanDistribute(const CCItemList& data) { return Selected(data).size() >= 3; }

bool Align(CCItemList& data, Edge edge, bool toFirst)
{
    const std::vector<CCItem*> items = Selected(data);
    if (items.size() < 2)
        return false;
    // With toFirst the first item's offset comes out zero, so it stays put; otherwise aligning
    // Left moves every item to the smallest left edge of the selection.
    const QRectF reference = toFirst ? items.front()->GetBounds() : SelectionBounds(data);
    // Relies on the enum order: Left, HorizontalCentre and Right come first, so any edge up to
    // Right moves items horizontally.
    const Axis axis = edge <= Edge::Right ? Axis::Horizontal : Axis::Vertical;
    bool moved = false;
    for (CCItem* item : items) {
        const QRectF b = item->GetBounds();
        double by = 0.0;
        switch (edge) {
        case Edge::Left: by = reference.left() - b.left(); break;
        case Edge::HorizontalCentre: by = reference.center().x() - b.center().x(); break;
        case Edge::Right: by = reference.right() - b.right(); break;
        case Edge::Top: by = reference.top() - b.top(); break;
        case Edge::VerticalCentre: by = reference.center().y() - b.center().y(); break;
        case Edge::Bottom: by = reference.bottom() - b.bottom(); break;
        }
        // MoveAlong is evaluated before ||, so every item is moved even after moved is already
        // true.
        moved = MoveAlong(*item, axis, by) || moved;
    }
    return moved;
}

bool Distribute(CCItemList& data, Axis axis)
{
    std::vector<CCItem*> items = Selected(data);
    if (items.size() < 3)
        return false;
    std::vector<std::pair<QRectF, CCItem*>> boxes;
    for (CCItem* item : items)
        boxes.emplace_back(item->GetBounds(), item);
    // Stable, so items starting at the same place keep the selection order.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [axis](const auto& a, const auto& b) { return Low(a.first, axis) < Low(b.first, axis); });
    // The first and the last item (by their low edges) stay.
    double occupied = 0.0;
    // end - start - occupied is the free space shared among size-1 gaps; it is negative when boxes
    // overlap.
    for (const auto& [box, item] : boxes)
        occupied += Extent(box, axis);
    const double start = Low(boxes.front().first, axis);
    // end is the far edge of the box with the largest low edge, which need not be the box that
    // reaches furthest.
    const double end = Low(boxes.back().first, axis) + Extent(boxes.back().first, axis);
    // Example: boxes at x 0 (width 10), 30 (width 20) and 100 (width 10) give start 0, end 110,
    // occupied 40 and gap 70 / 2 = 35, so the middle box moves from 30 to 0 + 10 + 35 = 45.
    const double gap = (end - start - occupied) / double(boxes.size() - 1);
    double at = start;
    bool moved = false;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const auto& [box, item] = boxes[i];
        if (i > 0 && i + 1 < boxes.size())
            moved = MoveAlong(*item, axis, at - Low(box, axis)) || moved;
        // at advances past the first and last boxes too, so each middle box lands just after its
        // predecessor's new place plus the gap.
        at += Extent(box, axis) + gap;
    }
    return moved;
}

bool MakeSameSize(CCItemList& data, Axis axis)
{
    const std::vector<CCItem*> items = Selected(data);
    if (items.size() < 2)
        return false;
    const double target = Extent(items.front()->GetBounds(), axis);
    bool changed = false;
    for (size_t i = 1; i < items.size(); ++i) {
        CCItem& item = *items[i];
        float rotation = 0.0f;
        // For a turned item the frame and the drawn bounds differ, so only unturned frame items
        // resize their frame; every other item falls through to scaling.
        const bool turned = item.GetRotation(rotation) && rotation != 0.0f;
        if (!turned) {
            if (auto* shape = KindCast<CCRectItemBase>(&item)) {
                changed = ResizeFrame(*shape, axis, target) || changed;
                continue;
            }
            if (auto* picture = KindCast<CCImageItem>(&item)) {
                changed = ResizeFrame(*picture, axis, target) || changed;
                continue;
            }
        }
        const QRectF b = item.GetBounds();
        const double extent = Extent(b, axis);
        // An empty extent would divide by zero, and an item already at the target needs nothing;
        // otherwise extent 50 and target 100 scale by 2 about the centre.
        if (extent <= 0.0 || extent == target)
            continue;
        item.ScaleAbout(b.center(), target / extent);
        changed = true;
    }
    return changed;
}

} // namespace CCArrange
