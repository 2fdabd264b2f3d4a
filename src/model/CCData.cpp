/*
 * Implements the canvas document: writing and reading it through an archive, canvas geometry and
 * resize handles, selection bookkeeping, reordering, deleting and duplicating items, save-time
 * pruning, background opacity tests and undo state capture. Items are shared pointers that the
 * comments below describe as also held by undo snapshots, so some edits swap an item for its clone
 * before changing it. Selection is kept twice: as the index list selection and as each item's
 * m_selected flag. SetFlagsFromSelection and SetSelectionFromFlags copy one into the other, and
 * the reordering edits go through the flags so the indexes can be rebuilt after the order changes.
 */
#include "CCData.h"

#include "archive/CArchive.h"
#include "items/CCItemEditingState.h"
#include "items/CDrawResources.h"
#include "items/CIPUP.h"
#include "items/CCItemLabel.h"
#include "model/CCGlueLinks.h"
#include "model/CCItemFactory.h"
#include "text/CCLabelText.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

// Bytes of one stored glue entry: line, end, item, point.
constexpr qint64 kGlueEntryBytes = 4 + 1 + 4 + 4;
// A stored label: its item's index, the label record's header, vertical
// alignment, margin and at least a text record's header and line count.
constexpr qint64 kMinLabelEntryBytes = 4 + 3 + 4 + 4 + 3 + 4;

// The labels to store: every item's non-empty label, by item index.
std::vector<std::pair<qint32, CCLabelText*>> LabelsToStore(const CCData& data)
{
    std::vector<std::pair<qint32, CCLabelText*>> labels;
    for (size_t i = 0; i < data.items.size(); ++i) {
        // Only CCLabelText labels that are non-empty and sit on items that can hold a label are
        // stored, keyed by the item's position in items.
        auto* label = dynamic_cast<CCLabelText*>(data.items[i]->Label().get());
        if (label && !label->IsEmpty() && data.items[i]->CanHoldLabel())
            labels.emplace_back(static_cast<qint32>(i), label);
    }
    return labels;
}

void StoreCanvas(CArchive& ar, CCData& data)
{
    const std::vector<CCGlueLinks::CStoredGlue> glue = CCGlueLinks::Collect(data);
    const std::vector<std::pair<qint32, CCLabelText*>> labels = LabelsToStore(data);
    // The lowest version that still holds the content is written; the early returns below stop
    // writing after the last section that version carries.
    const quint16 version = !labels.empty() ? CCData::kVersion
                            : !glue.empty() ? CCData::kVersionWithGlue
                                            : CCData::kVersionWithoutGlue;
    SerializeRecordHeader(ar, CCData::kTag, version);
    ar.WriteInt(data.width);
    ar.WriteInt(data.height);
    data.background.Serialize(ar);
    ar.WriteInt(static_cast<qint32>(data.items.size()));
    for (const std::shared_ptr<CCItem>& item : data.items) {
        ar.WriteInt(item->GetTypeId());
        item->Serialize(ar);
    }
    ar.WriteInt(static_cast<qint32>(data.selection.size()));
    for (int index : data.selection)
        ar.WriteInt(index);
    ar.WriteBool(data.wholeCanvas);
    // Without glue or labels the record ends after the wholeCanvas flag.
    if (version < CCData::kVersionWithGlue)
        return;
    ar.WriteInt(static_cast<qint32>(glue.size()));
    for (const CCGlueLinks::CStoredGlue& entry : glue) {
        ar.WriteInt(entry.line);
        ar.WriteBool(entry.atEnd);
        ar.WriteInt(entry.item);
        ar.WriteInt(entry.point);
    }
    if (version < CCData::kVersion)
        return;
    ar.WriteInt(static_cast<qint32>(labels.size()));
    for (const auto& [index, label] : labels) {
        ar.WriteInt(index);
        label->Serialize(ar);
    }
}

void LoadCanvas(CArchive& ar, CCData& data)
{
    const quint16 version = SerializeRecordHeader(ar, CCData::kTag, CCData::kVersion);
    // Reads into a separate CCData and moves the result into data only at the end, so an exception
    // thrown midway leaves data as it was.
    CCData read;
    read.width = ar.ReadInt();
    read.height = ar.ReadInt();
    // Before version 2 the background was a single colour stored as an unsigned int.
    if (version >= 2)
        read.background.Serialize(ar);
    else
        read.background = CCColorSpec::SolidColor(ar.ReadUInt());

    // Every item entry needs at least its type id and a record header.
    const qint32 itemCount = ar.ReadCount(4 + 3);
    read.items.reserve(static_cast<size_t>(itemCount));
    for (qint32 i = 0; i < itemCount; ++i) {
        const int typeId = ar.ReadInt();
        std::shared_ptr<CCItem> item = CCItemFactory::CreateItemForLoad(typeId);
        // An unknown type id aborts the whole load with an exception instead of dropping that
        // item.
        if (!item) {
            throw CArchiveException(CArchiveException::Generic,
                                    QStringLiteral("unknown item type id %1").arg(typeId));
        }
        read.items.push_back(item);
        item->Serialize(ar);
    }

    const qint32 selectionCount = ar.ReadCount(4);
    QSet<int> seen;
    for (qint32 i = 0; i < selectionCount; ++i) {
        const int index = ar.ReadInt();
        // Indices outside the list or repeated ones would address nothing or
        // the same item twice; the drawing itself is intact, so keep it and
        // drop the bad entries.
        if (index >= 0 && index < itemCount && !seen.contains(index)) {
            seen.insert(index);
            read.selection.push_back(index);
        }
    }
    // Flags are set only from the filtered list, so each valid index marks its item once.
    for (int index : read.selection)
        read.items[static_cast<size_t>(index)]->m_selected = true;
    // Version 0 has no wholeCanvas flag, so it defaults to false.
    read.wholeCanvas = version >= 1 ? ar.ReadBool() : false;
    std::vector<CCGlueLinks::CStoredGlue> glue;
    if (version >= 3) {
        glue.resize(static_cast<size_t>(ar.ReadCount(kGlueEntryBytes)));
        for (CCGlueLinks::CStoredGlue& entry : glue) {
            entry.line = ar.ReadInt();
            entry.atEnd = ar.ReadBool();
            entry.item = ar.ReadInt();
            entry.point = ar.ReadInt();
        }
    }
    if (version >= 4) {
        const qint32 labelCount = ar.ReadCount(kMinLabelEntryBytes);
        QSet<int> labelled;
        for (qint32 i = 0; i < labelCount; ++i) {
            const qint32 index = ar.ReadInt();
            // The label is read before its index is checked, so the archive stays in step even
            // when the entry is dropped.
            auto label = std::make_shared<CCLabelText>();
            label->Serialize(ar);
            // A label for no item, for an item that holds none, or a second
            // one for the same item is dropped; the rest of the drawing stays.
            if (index < 0 || index >= itemCount || labelled.contains(index)
                || !read.items[size_t(index)]->CanHoldLabel())
                continue;
            labelled.insert(index);
            read.items[size_t(index)]->SetLabel(label);
        }
    }
    // Also routes connectors that came without glue.
    CCGlueLinks::Apply(read, glue);

    // Fields are moved over one by one; itemStates of data is left as it was.
    data.width = read.width;
    data.height = read.height;
    data.background = std::move(read.background);
    data.items = std::move(read.items);
    data.selection = std::move(read.selection);
    data.wholeCanvas = read.wholeCanvas;
}

} // namespace

void CCData::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreCanvas(ar, *this);
    else
        LoadCanvas(ar, *this);
}

// ---- canvas geometry ----------------------------------------------------------

std::shared_ptr<CCItem> CCData::CreatePolygonItem(const CCPolygonOutline& outline,
                                                  const CCClosedShapeProperty& style, float rotation) const
{
    return CCItemFactory::CreatePolygonItem(outline, style, rotation);
}

QRectF CCData::GetCanvasRect() const
{
    // Starts at (-0.5, -0.5): a canvas 100 wide spans x from -0.5 to 99.5.
    return QRectF(-0.5, -0.5, width, height);
}

QPointF CCData::CanvasHandlePoint(int handle) const
{
    return HandlePointOn(GetCanvasRect(), handle);
}

QPointF CCData::HandlePointOn(const QRectF& r, int handle)
{
    const double left = r.x();
    const double top = r.y();
    const double right = r.x() + r.width();
    const double bottom = r.y() + r.height();
    const double midX = r.x() + r.width() / 2.0;
    const double midY = r.y() + r.height() / 2.0;
    switch (handle) {
    case HandleLeft: return QPointF(left, midY);
    case HandleTopLeft: return QPointF(left, top);
    case HandleTop: return QPointF(midX, top);
    case HandleTopRight: return QPointF(right, top);
    case HandleRight: return QPointF(right, midY);
    case HandleBottomRight: return QPointF(right, bottom);
    case HandleBottom: return QPointF(midX, bottom);
    case HandleBottomLeft: return QPointF(left, bottom);
    // An unknown handle code gives the point (0, 0).
    default: return QPointF();
    }
}

std::optional<CCanvasHandleHit> CCData::HitTestCanvasHandles(const QPointF& p, double zoom) const
{
    // Canvas handles are offered only while no item is selected, and only at a positive zoom.
    if (!selection.empty() || zoom <= 0.0)
        return std::nullopt;
    // g is half the handle size turned from screen pixels into canvas units, zoom being a
    // percentage: handleSize 8 at zoom 200 gives 8 / 2 * 0.5 = 2.
    const double g = CDrawResources::Get().handleSize / (zoom / 100.0) * 0.5;
    const QRectF r = GetCanvasRect();
    // Quick reject of points outside the canvas rectangle grown by g on every side.
    if (p.x() < r.x() - g || p.x() > r.x() + r.width() + g || p.y() < r.y() - g
        || p.y() > r.y() + r.height() + g) {
        return std::nullopt;
    }

    // Corners come before the edges next to them, so that on a tiny canvas
    // where handles overlap a corner wins a tie.
    constexpr int kOrder[] = {HandleTopLeft, HandleLeft, HandleBottomLeft, HandleTop,
                              HandleBottom, HandleTopRight, HandleRight, HandleBottomRight};
    std::optional<CCanvasHandleHit> best;
    for (int handle : kOrder) {
        const QPointF h = CanvasHandlePoint(handle);
        // A handle is a candidate when p lies in its square; the nearest wins, and the strict <
        // keeps the earlier handle of kOrder on a tie.
        if (std::abs(p.x() - h.x()) > g || std::abs(p.y() - h.y()) > g)
            continue;
        const double distance = std::hypot(p.x() - h.x(), p.y() - h.y());
        if (!best || distance < best->distance)
            best = CCanvasHandleHit{handle, distance};
    }
    if (best)
        best->distance = 0.0;   // a handle hit takes precedence over items
    return best;
}

// ---- canvas resize --------------------------------------------------------------

namespace {

struct ResizeRect
{
    int left, right, top, bottom;
};

ResizeRect ProposedRect(const CCData& data, int handle, double dxIn, double dyIn)
{
    // Deltas are rounded to whole pixels; the result is in old canvas coordinates, so left and top
    // are where those edges move to.
    const int dx = static_cast<int>(std::lround(dxIn));
    const int dy = static_cast<int>(std::lround(dyIn));
    ResizeRect r{0, data.width, 0, data.height};
    const int minimum = CCData::kMinResizeExtent;
    switch (handle) {
    case CCData::HandleLeft:
    case CCData::HandleTopLeft:
    case CCData::HandleBottomLeft:
        // The left edge stops kMinResizeExtent short of the right edge: width 100, minimum 10 and
        // dx 95 give left 90.
        r.left = std::min(data.width - minimum, dx);
        break;
    default:
        break;
    }
    switch (handle) {
    case CCData::HandleTopRight:
    case CCData::HandleRight:
    case CCData::HandleBottomRight:
        // The right edge keeps at least the minimum from the old left edge: width 100 and dx -95
        // give right max(10, 5) = 10; corner handles match two of the four switches.
        r.right = std::max(minimum, data.width + dx);
        break;
    default:
        break;
    }
    switch (handle) {
    case CCData::HandleTopLeft:
    case CCData::HandleTop:
    case CCData::HandleTopRight:
        r.top = std::min(data.height - minimum, dy);
        break;
    default:
        break;
    }
    switch (handle) {
    case CCData::HandleBottomRight:
    case CCData::HandleBottom:
    case CCData::HandleBottomLeft:
        r.bottom = std::max(minimum, data.height + dy);
        break;
    default:
        break;
    }
    return r;
}

} // namespace

CCanvasEdges CCData::ResizedEdges(int handle, double dx, double dy) const
{
    const ResizeRect r = ProposedRect(*this, handle, dx, dy);
    return CCanvasEdges{r.left, r.top, r.right, r.bottom};
}

bool CCData::WouldResizeChange(int handle, double dx, double dy) const
{
    const ResizeRect r = ProposedRect(*this, handle, dx, dy);
    // True when any edge differs from the current canvas (0, 0, width, height).
    return r.left != 0 || r.right != width || r.top != 0 || r.bottom != height;
}

std::shared_ptr<CUpdatePropertyResult_Canvas> CCData::ApplyResize(const CCanvasEdges& edges, bool continuing)
{
    auto result = std::make_shared<CUpdatePropertyResult_Canvas>();
    width = edges.right - edges.left;
    height = edges.bottom - edges.top;
    // A moved left or top edge shifts every item the other way, so items keep their place in the
    // picture: left -20 moves items by +20.
    if (edges.left != 0 || edges.top != 0) {
        for (std::shared_ptr<CCItem>& item : items) {
            // Unless continuing, each item is swapped for its clone before the move; when
            // continuing, the items in the list are moved as they are.
            if (!continuing)
                item = item->Clone();
            item->MoveBy(-edges.left, -edges.top);
        }
    }
    result->changed = true;
    result->repaint = true;
    result->sizeChanged = true;
    return result;
}

std::shared_ptr<CUpdatePropertyResult_Canvas> CCData::ApplyPropertyUpdate(const CIPUP& update)
{
    // Null for an update of another kind; otherwise each field named in fieldMask is set, and
    // changed follows the mask even when the value is the same.
    const auto* canvasUpdate = KindCast<CIPUP_Canvas>(&update);
    if (!canvasUpdate)
        return nullptr;
    const CIPUP_Canvas& canvas = *canvasUpdate;
    auto result = std::make_shared<CUpdatePropertyResult_Canvas>();
    result->changed = false;
    if (canvas.fieldMask & CIPUP_Canvas::Width) {
        width = canvas.width;
        result->sizeChanged = true;
        result->changed = true;
    }
    if (canvas.fieldMask & CIPUP_Canvas::Height) {
        height = canvas.height;
        result->sizeChanged = true;
        result->changed = true;
    }
    if (canvas.fieldMask & CIPUP_Canvas::Background) {
        background = canvas.background;
        result->changed = true;
    }
    result->repaint = result->changed;
    return result;
}

// ---- selection -----------------------------------------------------------------

void CCData::SetFlagsFromSelection()
{
    // All flags are cleared first, so items no longer selected lose theirs; out-of-range indexes
    // are skipped.
    for (const std::shared_ptr<CCItem>& item : items)
        item->m_selected = false;
    for (int index : selection) {
        if (index >= 0 && index < static_cast<int>(items.size()))
            items[static_cast<size_t>(index)]->m_selected = true;
    }
}

void CCData::SetSelectionFromFlags()
{
    // ClearSelection clears sub-selections and the index list but not m_selected, which the loop
    // then reads.
    ClearSelection();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->m_selected)
            selection.push_back(static_cast<int>(i));
    }
}

void CCData::ClearSelection()
{
    // Only items the selection addresses lose their sub-selection.
    for (const std::shared_ptr<CCItem>& item : GetSelectedItems())
        item->ClearSubSelection();
    selection.clear();
}

void CCData::SelectAll()
{
    // Sets only the indexes; m_selected flags wait for SetFlagsFromSelection.
    selection.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        selection[i] = static_cast<int>(i);
}

std::vector<std::shared_ptr<CCItem>> CCData::GetSelectedItems() const
{
    std::vector<std::shared_ptr<CCItem>> result;
    result.reserve(selection.size());
    for (int index : selection) {
        if (index >= 0 && index < static_cast<int>(items.size()))
            result.push_back(items[static_cast<size_t>(index)]);
    }
    return result;
}

void CCData::CloneSelectedItems()
{
    for (int index : selection) {
        if (index >= 0 && index < static_cast<int>(items.size())) {
            std::shared_ptr<CCItem>& item = items[static_cast<size_t>(index)];
            // Each selected item is swapped for its clone in place, so later edits of it touch
            // only this list's copy.
            item = item->Clone();
        }
    }
}

// ---- structural edits ------------------------------------------------------------

void CCData::DeleteSelected()
{
    // Deleting by flag makes repeated or out-of-range indexes harmless.
    SetFlagsFromSelection();
    std::vector<std::shared_ptr<CCItem>> kept;
    kept.reserve(items.size());
    for (const std::shared_ptr<CCItem>& item : items) {
        if (!item->m_selected)
            kept.push_back(item);
    }
    items = std::move(kept);
    selection.clear();
}

void CCData::BringToFront()
{
    SetFlagsFromSelection();
    // selected keeps the selection order, so the raised items end up on top in the order they were
    // selected, not in their old stacking order.
    const std::vector<std::shared_ptr<CCItem>> selected = GetSelectedItems();
    // End the selection while its indices still address the old order.
    ClearSelection();
    std::vector<std::shared_ptr<CCItem>> order;
    order.reserve(items.size());
    for (const std::shared_ptr<CCItem>& item : items) {
        if (!item->m_selected)
            order.push_back(item);
    }
    order.insert(order.end(), selected.begin(), selected.end());
    items = std::move(order);
    // The moved items still carry m_selected, so the selection is rebuilt at their new positions.
    SetSelectionFromFlags();
}

void CCData::DuplicateSelected(QPointF offset)
{
    // The copies keep the originals' stacking order among themselves.
    std::vector<int> order;
    for (int index : selection) {
        if (index >= 0 && index < static_cast<int>(items.size()))
            order.push_back(index);
    }
    // Sorting and deduplicating makes the copies keep stacking order and copies each item once.
    std::sort(order.begin(), order.end());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    if (order.empty())
        return;
    ClearSelection();
    std::vector<std::shared_ptr<CCItem>> originals, copies;
    for (int index : order) {
        originals.push_back(items[static_cast<size_t>(index)]);
        copies.push_back(originals.back()->Duplicate());
        copies.back()->MoveBy(offset.x(), offset.y());
    }
    // Copied lines stay glued to the copies of their items; ends glued to
    // anything not copied come free.
    CCGlueLinks::RemapCopies(originals, copies);
    for (std::shared_ptr<CCItem>& copy : copies) {
        items.push_back(std::move(copy));
        // Copies go on top and become the selection; the originals keep their m_selected flags
        // until SetFlagsFromSelection clears them.
        selection.push_back(static_cast<int>(items.size()) - 1);
    }
    SetFlagsFromSelection();
}

void CCData::SendToBack()
{
    SetFlagsFromSelection();
    // Selected items come first in their selection order, followed by the rest.
    std::vector<std::shared_ptr<CCItem>> order = GetSelectedItems();
    ClearSelection();
    order.reserve(items.size());
    for (const std::shared_ptr<CCItem>& item : items) {
        if (!item->m_selected)
            order.push_back(item);
    }
    items = std::move(order);
    SetSelectionFromFlags();
}

// ---- saving and background -------------------------------------------------------

void CCData::SaveCleanup()
{
    // This drawing is a shallow copy: its items are shared with the live
    // drawing and the undo snapshots. Nothing here may change a shared item,
    // so selected flags are not touched and an item whose sub-selection must
    // be cleared is cloned first.
    if (items.empty())
        return;

    // A local bool vector stands in for m_selected, which this shared drawing must not change.
    std::vector<bool> selected(items.size(), false);
    for (int index : selection) {
        if (index >= 0 && index < static_cast<int>(items.size()))
            selected[static_cast<size_t>(index)] = true;
    }

    const QRectF canvas = GetCanvasRect();
    std::vector<std::shared_ptr<CCItem>> kept;
    std::vector<int> keptSelection;
    kept.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const std::shared_ptr<CCItem>& item = items[i];
        // A shape drawn without fill or outline still shows its label.
        const bool labelled = item->Label() && !item->Label()->IsEmpty();
        if (item->IsInvisible() && !labelled)
            continue;
        const QRectF b = item->GetBounds();
        // Strict comparisons drop items whose bounds only touch the canvas edge, and items lying
        // wholly outside it.
        const bool overlaps = b.x() < canvas.x() + canvas.width() && b.y() < canvas.y() + canvas.height()
            && canvas.x() < b.x() + b.width() && canvas.y() < b.y() + b.height();
        if (!overlaps)
            continue;
        // FinishPlacement may hand back another item, or null, which drops the item.
        std::shared_ptr<CCItem> survivor = item->FinishPlacement(item);
        if (!survivor)
            continue;
        if (selected[i]) {
            // The file keeps which items are selected, not which of their
            // points or segments.
            if (survivor == item)
                survivor = item->Clone();
            survivor->ClearSubSelection();
            // The new selection index is the survivor's position among the kept items.
            keptSelection.push_back(static_cast<int>(kept.size()));
        }
        kept.push_back(std::move(survivor));
    }
    items = std::move(kept);
    selection = std::move(keptSelection);
}

bool CCData::IsBackgroundOpaque() const
{
    if (background.kind == CCColorSpec::Solid)
        return qAlpha(background.color) == 255;
    // A gradient is opaque only when every normalised stop has alpha 255.
    if (background.kind == CCColorSpec::LinearGradient) {
        for (const CCColorSpec::CGradPoint& stop : background.NormalizedStops()) {
            if (qAlpha(stop.color) < 255)
                return false;
        }
        return true;
    }
    return false;   // a kind that paints nothing
}

bool CCData::IsBackgroundTransparent() const
{
    if (background.kind == CCColorSpec::Solid)
        return qAlpha(background.color) == 0;
    if (background.kind == CCColorSpec::LinearGradient) {
        for (const CCColorSpec::CGradPoint& stop : background.NormalizedStops()) {
            if (qAlpha(stop.color) != 0)
                return false;
        }
        return true;
    }
    // Kinds other than solid and linear gradient count as transparent, while IsBackgroundOpaque
    // answers false for them.
    return true;
}

// ---- undo bookkeeping -----------------------------------------------------------

void CCData::StoreItemStates()
{
    // Only items that return an editing state are recorded, by index; RestoreItemStates skips
    // indexes the list no longer has.
    itemStates.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        if (std::shared_ptr<CCItemEditingState> state = items[i]->GetEditingState())
            itemStates.emplace_back(static_cast<int>(i), std::move(state));
    }
}

void CCData::RestoreItemStates() const
{
    for (const auto& [index, state] : itemStates) {
        if (index >= 0 && index < static_cast<int>(items.size()))
            items[static_cast<size_t>(index)]->RestoreEditingState(state);
    }
}

QList<qint64> CCData::CollectPictureIds() const
{
    QList<qint64> ids;
    for (const std::shared_ptr<CCItem>& item : items)
        item->CollectPictureIds(ids);
    return ids;
}
