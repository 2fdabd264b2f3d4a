/*
 * Finds what lies under a canvas point in two passes. The first asks the selected items with their
 * handles, or the canvas frame's resize handles when nothing is selected. If that finds nothing,
 * or allItems is set, the second asks every item, top first. Both passes copy one shared parameter
 * block and set its selected flag per item. The first pass keeps the nearest answer; the second
 * keeps the first answer it gets.
 */
#include "CCanvasHitTest.h"

#include "items/CHitTestResultItem.h"
#include "model/CCData.h"

#include <algorithm>
#include <vector>

namespace {

CHitTestParam MakeParam(const CCData& data, const QPointF& p, double tolerance, double zoom, QPainter* measuring)
{
    CHitTestParam param;
    param.moreThanOneSelected = data.selection.size() > 1;
    param.x = p.x();
    param.y = p.y();
    param.tolerance = tolerance;
    param.zoom = zoom;
    param.measuring = measuring;
    return param;
}

CCanvasHitRecord PassAll(const CCData& data, const CHitTestParam& base)
{
    CCanvasHitRecord record;
    const QRectF canvas = data.GetCanvasRect();
    const QPointF p = base.Point();
    // The test is half-open, so a point on the canvas' right or bottom edge hits nothing.
    if (!(p.x() >= canvas.left() && p.x() < canvas.right() && p.y() >= canvas.top() && p.y() < canvas.bottom()))
        return record;
    // The last item is the topmost, so the loop runs from the end.
    for (int i = static_cast<int>(data.items.size()) - 1; i >= 0; --i) {
        const std::shared_ptr<CCItem>& item = data.items[size_t(i)];
        CHitTestParam param = base;
        param.selected = item->m_selected;
        if (std::shared_ptr<CHitTestResultItem> result = item->HitTest(param, false)) {
            record.cursor = result->cursorKind;
            record.result = std::move(result);
            record.index = i;
            return record;
        }
    }
    return record;
}

CCanvasHitRecord PassSelected(const CCData& data, const CHitTestParam& base)
{
    CCanvasHitRecord record;
    const int count = static_cast<int>(data.items.size());
    std::vector<int> selected;
    // Indices outside the item list are skipped.
    for (int index : data.selection) {
        if (index >= 0 && index < count)
            selected.push_back(index);
    }
    // Descending order asks the upper item first; unique needs the sort to drop repeated indices.
    std::sort(selected.begin(), selected.end(), std::greater<int>());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    for (int i : selected) {
        CHitTestParam param = base;
        param.selected = true;
        std::shared_ptr<CHitTestResultItem> result = data.items[size_t(i)]->HitTest(param, true);
        if (!result)
            continue;
        // On equal distances the upper item, asked first, stays.
        if (!record.result || result->distance < record.result->distance) {
            record.cursor = result->cursorKind;
            record.result = std::move(result);
            record.index = i;
            // A distance of zero cannot be beaten, so the remaining items are not asked.
            if (record.result->distance == 0.0f)
                break;
        }
    }
    // The frame handles are asked only when the selection list is empty, not when it held only
    // out-of-range indices.
    if (data.selection.empty()) {
        if (const std::optional<CCanvasHandleHit> handle = data.HitTestCanvasHandles(base.Point(), base.zoom)) {
            record.index = CCanvasHitRecord::kCanvasFrame;
            record.canvasHandle = handle->handle;
            record.cursor = handle->handle;   // cursor numbers 1–8 follow the handle directions
        }
    }
    return record;
}

} // namespace

CCanvasHitRecord CCanvasHitTest::Run(const CCData& data, const QPointF& p, double tolerance, double zoom,
                                     QPainter* measuring, bool allItems)
{
    const CHitTestParam param = MakeParam(data, p, tolerance, zoom, measuring);
    if (!allItems) {
        CCanvasHitRecord selected = PassSelected(data, param);
        // A canvas-frame hit (-1) is returned as well; only kNothing falls through to the
        // all-items pass.
        if (selected.index != CCanvasHitRecord::kNothing)
            return selected;
    }
    return PassAll(data, param);
}
