#pragma once

#include "canvas/CCanvasHitTest.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <Qt>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CAllocationModeData;
class CCData;
class CCItem;
class CGridSettings;

// Mouse-message key flags as the canvas' gestures and the items see them.
namespace CCanvasMouseFlags {
enum : int {
    LButton = 0x1,
    RButton = 0x2,
    Shift = 0x4,
    Ctrl = 0x8,
    MButton = 0x10,
    Buttons = LButton | RButton | MButton,
    DoubleClick = 0x8000,      // added to the flags items get for a double click
};
// Flags of the buttons held and the Shift and Ctrl keys.
int From(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
} // namespace CCanvasMouseFlags

// A press counts as a drag once the pointer left the 3 x 3 window pixels
// around the press point.
bool CCanvasBeyondThreshold(const QPoint& press, const QPoint& p);

// The rubber band between the press and the pointer (canvas units): never a
// negative width or height.
QRectF CCanvasRubberBandRect(const QPointF& press, const QPointF& p);

// Rubber-band selection: starting from the selection at the press, every item
// lying wholly inside `rect` flips its selected state. The selection list is
// rebuilt in index order.
void CCanvasApplyRubberBand(CCData& data, const std::vector<int>& savedSelection, const QRectF& rect);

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

// State of one mouse gesture of the canvas window, from the press to the
// release: what was pressed, what the gesture turned into and the canvas
// rectangles that need repainting. Window points are viewport pixels, canvas
// points canvas units.
struct CCanvasGesture
{
    bool buttonDown = false;           // a button is held in the window
    bool rightButton = false;          // the held button is the right one
    QPoint pressPoint;                 // also the last pointer position
    QPointF pressCanvasPoint;
    int pressFlags = 0;
    int lastFlags = 0;
    bool dragStarted = false;
    bool changeBegun = false;          // the gesture opened an undoable change

    CCanvasHitRecord hitRecord;        // index >= 0 item, -1 canvas frame, -2 nothing
    bool handleDrag = false;
    bool undoOnFirstMove = false;
    bool pendingClick = false;
    CCanvasHitRecord pendingHit;       // hit at the press for the click's effect

    bool placing = false;
    std::shared_ptr<CAllocationModeData> allocationData;

    bool rubberBandActive = false;
    QRectF rubberBandRect;
    std::vector<int> savedSelection;

    CCanvasMoveDrag move;

    // Canvas rectangles touched since the last repaint.
    QRectF dirty;
    void Record(const QRectF& r)
    {
        if (r.isValid())
            dirty = dirty.isValid() ? dirty.united(r) : r;
    }
    QRectF TakeDirty() { return std::exchange(dirty, QRectF()); }

    // Back to idle (the dirty rectangle stays for the repaint).
    void Reset();
};
