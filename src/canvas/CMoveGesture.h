#pragma once

#include "canvas/CCanvasHitTest.h"
#include "document/CEditTransaction.h"

#include <QPointF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CCanvasGestureHost;
class CCData;
class CCItem;
class CGridSettings;

// Bookkeeping of a move or copy drag of the selection. The reference points
// are collected once per gesture and both variants of the item list are built
// once, when the drag starts; each step then only sets positions.
class CCanvasMoveDrag
{
public:
    // One way the drawing can look while the selection is dragged.
    struct Variant
    {
        std::vector<std::shared_ptr<CCItem>> items;
        std::vector<int> selection;
    };

    // groupOrigin = the smallest x and y of the selected items' reference
    // points; moveOffsets = each point minus the origin (selection order).
    void CollectRefs(const CCData& data);
    // Where the group's origin goes for a pointer travel (canvas units):
    // with Shift only the longer axis moves (a tie moves horizontally) and
    // the other is neither moved nor snapped; the moving axes snap.
    QPointF Target(QPointF travel, bool shift, const CGridSettings& grid) const;
    // The drag starts once the target leaves the origin on some axis, so with
    // snapping on it waits for the first grid step.
    bool WouldStart(const QPointF& travel, bool shift, const CGridSettings& grid) const;
    // Builds both variants from the drawing as it is (the selected items
    // already cloned for the change): the move variant is the drawing
    // itself; the copy variant leaves a copy of every selected item in its
    // place and puts the selected items on top (in z-order), selected.
    void BuildVariants(const CCData& data);
    // Moves every dragged item so that the group origin lands on target;
    // `record` sees each item before and after it moved.
    void MoveTo(const QPointF& target, const std::function<void(const CCItem&)>& record);
    // Shows the copy (true) or move variant in data; false when it showed it
    // already.
    bool SetCopyMode(CCData& data, bool copy);

    bool RefsCollected() const { return m_refsCollected; }
    bool CopyMode() const { return m_copyMode; }
    QPointF GroupOrigin() const { return m_groupOrigin; }
    // The copies left behind in the copy variant (they appear or vanish when
    // the variant changes).
    const std::vector<std::shared_ptr<CCItem>>& Copies() const { return m_copies; }
    const std::vector<std::shared_ptr<CCItem>>& MovedItems() const { return m_movedItems; }

private:
    bool m_refsCollected = false;
    bool m_copyMode = false;
    QPointF m_groupOrigin;
    std::vector<QPointF> m_moveOffsets;
    Variant m_moveVariant;
    Variant m_copyVariant;
    std::vector<std::shared_ptr<CCItem>> m_movedItems;
    std::vector<std::shared_ptr<CCItem>> m_copies;
};

// Moving the selection (with Ctrl held, copying it) by dragging one of its
// items. The drag starts once the group would leave its place (with snapping
// on, at the first grid step); from then on it holds one edit with the
// selected items cloned, and the release closes it. A right-button drag asks
// at the release whether to copy or move here, or to take the drag back.
class CMoveGesture
{
public:
    explicit CMoveGesture(bool rightButton) : m_rightButton(rightButton) {}

    bool Started() const { return m_started; }
    bool RightButton() const { return m_rightButton; }
    // travel: the pointer's travel since the press (canvas units); flags as
    // CCanvasMouseFlags.
    void Step(CCanvasGestureHost& host, const QPointF& travel, int flags, bool moved);
    // A left-button release: closes the edit.
    void Release();
    // A right-button drag's release after the menu: `copy` or move here, or
    // (none) take the drag back.
    void Finish(CCanvasGestureHost& host, std::optional<bool> copy);

    // The whole gesture in one step: the selection moved (with Ctrl in
    // `flags`, copied) by `travel` canvas units as a drag would move it, as
    // one undo step. A drag of the selection that left the window and was
    // dropped back onto its own canvas ends here.
    static void MoveSelectionBy(CCanvasGestureHost& host, const QPointF& travel, int flags);

private:
    // Shows the copy or the move variant; false when it was shown already.
    bool ShowVariant(CCanvasGestureHost& host, bool copy);

    bool m_rightButton = false;
    bool m_started = false;
    CCanvasMoveDrag m_move;
    CEditTransaction m_edit;
};
