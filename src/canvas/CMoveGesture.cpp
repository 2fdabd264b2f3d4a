/*
 * Moves the selection by dragging, and while Ctrl is held leaves a copy behind. CCanvasMoveDrag
 * stores each selected item's offset from the group's top-left corner. On the first real move it
 * builds two item lists from the edit's data: a plain one, and one with unselected duplicates in
 * the old places and the moving items on top. SetCopyMode swaps the edit's list between the two.
 * CMoveGesture opens the edit only once the snapped target differs from the start, moves the items
 * on each step, and commits or abandons the edit at the end.
 */
#include "CMoveGesture.h"

#include "canvas/CCanvasGesture.h"
#include "canvas/CCanvasGestureHost.h"
#include "document/CPlexaDoc.h"
#include "items/CCItem.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "model/CCData.h"
#include "model/CCGlueLinks.h"

#include <algorithm>
#include <cmath>
#include <limits>

// ---- move drag ----------------------------------------------------------------------

void CCanvasMoveDrag::CollectRefs(const CCData& data)
{
    const std::vector<std::shared_ptr<CCItem>> selected = data.GetSelectedItems();
    std::vector<QPointF> points;
    points.reserve(selected.size());
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    for (const std::shared_ptr<CCItem>& item : selected) {
        const QPointF p = item->GetPosition();
        points.push_back(p);
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
    }
    // The anchor is the smallest x and the smallest y over the selection, not one item's position.
    // Because the offsets keep each item's distance from it, snapping the anchor snaps the group
    // as a whole.
    m_groupOrigin = points.empty() ? QPointF() : QPointF(minX, minY);
    m_moveOffsets.clear();
    for (const QPointF& p : points)
        m_moveOffsets.push_back(p - m_groupOrigin);
    m_refsCollected = true;
}

QPointF CCanvasMoveDrag::Target(QPointF travel, bool shift, const CGridSettings& grid) const
{
    bool snapX = true;
    bool snapY = true;
    if (shift) {
        // Shift keeps only the longer axis of travel (x on a tie), and the other axis stays
        // unsnapped at the origin. For example, travel (30, −12) becomes (30, 0).
        if (std::abs(travel.x()) >= std::abs(travel.y())) {
            travel.setY(0.0);
            snapY = false;
        } else {
            travel.setX(0.0);
            snapX = false;
        }
    }
    const double x = m_groupOrigin.x() + travel.x();
    const double y = m_groupOrigin.y() + travel.y();
    return QPointF(snapX ? grid.SnapX(x) : x, snapY ? grid.SnapY(y) : y);
}

bool CCanvasMoveDrag::WouldStart(const QPointF& travel, bool shift, const CGridSettings& grid) const
{
    const QPointF target = Target(travel, shift, grid);
    // The comparison is made after snapping, so travel that snaps back to the start does not begin
    // the move.
    return target.x() != m_groupOrigin.x() || target.y() != m_groupOrigin.y();
}

void CCanvasMoveDrag::BuildVariants(const CCData& data)
{
    const int count = static_cast<int>(data.items.size());
    m_moveVariant.items = data.items;
    m_moveVariant.selection = data.selection;
    m_movedItems = data.GetSelectedItems();

    // Selection indices out of range are ignored.
    std::vector<bool> selected(size_t(count), false);
    for (int index : data.selection) {
        if (index >= 0 && index < count)
            selected[size_t(index)] = true;
    }
    m_copyVariant.items.clear();
    m_copyVariant.items.reserve(size_t(count) + m_movedItems.size());
    m_copyVariant.selection.clear();
    m_copies.clear();
    std::vector<std::shared_ptr<CCItem>> onTop;
    for (int i = 0; i < count; ++i) {
        const std::shared_ptr<CCItem>& item = data.items[size_t(i)];
        if (!selected[size_t(i)]) {
            m_copyVariant.items.push_back(item);
            continue;
        }
        // The copy stays where the item was, unselected.
        std::shared_ptr<CCItem> copy = item->Duplicate();
        copy->m_selected = false;
        m_copies.push_back(copy);
        m_copyVariant.items.push_back(std::move(copy));
        // The originals go to the end in their order, so the dragged items draw above everything
        // and the selection points at them.
        onTop.push_back(item);
    }
    for (std::shared_ptr<CCItem>& item : onTop) {
        // The index is taken before the push, so it is the new item's position.
        m_copyVariant.selection.push_back(static_cast<int>(m_copyVariant.items.size()));
        m_copyVariant.items.push_back(std::move(item));
    }
    // The copies left behind are glued among themselves, and to whatever
    // outside the selection the dragged items were glued to.
    CCGlueLinks::RemapCopies(m_movedItems, m_copies, true);
    // Both variants start from the plain list, which is what the data holds now.
    m_copyMode = false;
}

void CCanvasMoveDrag::MoveTo(const QPointF& target, const std::function<void(const CCItem&)>& record)
{
    for (size_t i = m_movedItems.size(); i-- > 0;) {
        CCItem& item = *m_movedItems[i];
        // The callback sees the item before and after it moves, so both places repaint. Items and
        // offsets pair by position in selection order.
        if (record)
            record(item);
        const QPointF offset = i < m_moveOffsets.size() ? m_moveOffsets[i] : QPointF();
        item.SetPosition(target + offset);
        if (record)
            record(item);
    }
}

bool CCanvasMoveDrag::SetCopyMode(CCData& data, bool copy)
{
    // Nothing is swapped when the mode is already set, so holding Ctrl does no work on each step.
    if (copy == m_copyMode)
        return false;
    const Variant& variant = copy ? m_copyVariant : m_moveVariant;
    data.items = variant.items;
    data.selection = variant.selection;
    // The selection flags are set again because the indices now point at other items.
    data.SetFlagsFromSelection();
    // What stays in place is the original: lines glued to a dragged item
    // stay with the copy left behind while the drag copies.
    CCGlueLinks::SwapIdentities(m_movedItems, m_copies);
    m_copyMode = copy;
    return true;
}

// ---- the gesture ----------------------------------------------------------------------

void CMoveGesture::Step(CCanvasGestureHost& host, const QPointF& travel, int flags, bool moved)
{
    CPlexaDoc& doc = host.Document();
    const CGridSettings& grid = CGridSettings::Application();
    const bool shift = (flags & CCanvasMouseFlags::Shift) != 0;
    // References are collected once, from the data before any edit, on the first move.
    if (!m_started && moved) {
        if (!m_move.RefsCollected())
            m_move.CollectRefs(*doc.GetData());
        m_started = m_move.WouldStart(travel, shift, grid);
    }
    if (!m_started)
        return;
    if (!m_edit.IsOpen()) {
        m_edit = doc.OpenEdit(CCChangeKind::NewStep, CPlexaDoc::EditScope::Selection);
        m_move.BuildVariants(m_edit.Data());
        // Dragged lines leave the items that stay behind.
        CCGlueLinks::DetachFromUnselected(m_edit.Data());
    }
    CCHandleContext view;
    view.zoom = host.Zoom();
    view.multipleSelected = m_edit.Data().selection.size() > 1;
    m_move.MoveTo(m_move.Target(travel, shift, grid),
                  [&host, &view](const CCItem& item) { host.RecordCanvasRect(item.GetRedrawRect(view, nullptr).united(item.LabelBounds())); });
    // Ctrl is read on every step. When the variant changed, ShowVariant has already announced a
    // replacement, so the items hint is sent only otherwise.
    const bool shown = ShowVariant(host, (flags & CCanvasMouseFlags::Ctrl) != 0);
    m_edit.FollowGlue();
    if (!shown)
        host.AnnounceChange(CPlexaDoc::HintItems);
    host.SetGestureCursor(CCCursor::Move);
}

bool CMoveGesture::ShowVariant(CCanvasGestureHost& host, bool copy)
{
    if (!m_move.SetCopyMode(m_edit.Data(), copy))
        return false;
    // The copies appear at the old places (or vanish again), and the
    // selection now points at other indices.
    CCHandleContext view;
    view.zoom = host.Zoom();
    view.selected = false;
    for (const std::shared_ptr<CCItem>& item : m_move.Copies())
        host.RecordCanvasRect(item->GetRedrawRect(view, nullptr));
    host.AnnounceChange(CPlexaDoc::HintReplaced);
    host.SelectionChanged();
    return true;
}

void CMoveGesture::Release()
{
    m_edit.Commit();
}

void CMoveGesture::Finish(CCanvasGestureHost& host, std::optional<bool> copy)
{
    // No value means cancel: the edit is abandoned and everything repaints. A value sets the final
    // copy mode before the commit.
    if (!copy) {
        m_edit.Abandon();
        host.SelectionChanged();
        host.RequestFullRepaint();
        return;
    }
    ShowVariant(host, *copy);
    m_edit.Commit();
}

void CMoveGesture::MoveSelectionBy(CCanvasGestureHost& host, const QPointF& travel, int flags)
{
    // Moves the selection by a fixed travel as one step along the drag's path. `moved` is true, so
    // the edit opens if the snapped target differs, and Ctrl in `flags` would leave a copy as in a
    // drag.
    CMoveGesture gesture(false);
    gesture.Step(host, travel, flags, true);
    gesture.Release();
}
