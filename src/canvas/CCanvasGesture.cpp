#include "CCanvasGesture.h"

#include "items/CAllocationModeData.h"
#include "items/CCItem.h"
#include "items/CGridSettings.h"
#include "model/CCData.h"

#include <algorithm>
#include <cmath>
#include <limits>

int CCanvasMouseFlags::From(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    int flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= LButton;
    if (buttons & Qt::RightButton)
        flags |= RButton;
    if (buttons & Qt::MiddleButton)
        flags |= MButton;
    if (modifiers & Qt::ShiftModifier)
        flags |= Shift;
    if (modifiers & Qt::ControlModifier)
        flags |= Ctrl;
    return flags;
}

bool CCanvasBeyondThreshold(const QPoint& press, const QPoint& p)
{
    return std::abs(p.x() - press.x()) > 1 || std::abs(p.y() - press.y()) > 1;
}

QRectF CCanvasRubberBandRect(const QPointF& press, const QPointF& p)
{
    return QRectF(std::min(press.x(), p.x()), std::min(press.y(), p.y()), std::abs(p.x() - press.x()),
                  std::abs(p.y() - press.y()));
}

void CCanvasApplyRubberBand(CCData& data, const std::vector<int>& savedSelection, const QRectF& rect)
{
    const int count = static_cast<int>(data.items.size());
    std::vector<bool> selected(size_t(count), false);
    for (int index : savedSelection) {
        if (index >= 0 && index < count)
            selected[size_t(index)] = true;
    }
    for (int i = 0; i < count; ++i) {
        if (data.items[size_t(i)]->IsInsideRect(rect))
            selected[size_t(i)] = !selected[size_t(i)];
    }
    // The list is rebuilt directly: items that stay selected keep their point
    // and segment selection while the band moves over them.
    data.selection.clear();
    for (int i = 0; i < count; ++i) {
        data.items[size_t(i)]->m_selected = selected[size_t(i)];
        if (selected[size_t(i)])
            data.selection.push_back(i);
    }
}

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
    return target.x() != m_groupOrigin.x() || target.y() != m_groupOrigin.y();
}

void CCanvasMoveDrag::BuildVariants(const CCData& data)
{
    const int count = static_cast<int>(data.items.size());
    m_moveVariant.items = data.items;
    m_moveVariant.selection = data.selection;
    m_movedItems = data.GetSelectedItems();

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
        onTop.push_back(item);
    }
    for (std::shared_ptr<CCItem>& item : onTop) {
        m_copyVariant.selection.push_back(static_cast<int>(m_copyVariant.items.size()));
        m_copyVariant.items.push_back(std::move(item));
    }
    m_copyMode = false;
}

void CCanvasMoveDrag::MoveTo(const QPointF& target, const std::function<void(const CCItem&)>& record)
{
    for (size_t i = m_movedItems.size(); i-- > 0;) {
        CCItem& item = *m_movedItems[i];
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
    if (copy == m_copyMode)
        return false;
    const Variant& variant = copy ? m_copyVariant : m_moveVariant;
    data.items = variant.items;
    data.selection = variant.selection;
    data.SetFlagsFromSelection();
    m_copyMode = copy;
    return true;
}

void CCanvasGesture::Reset()
{
    buttonDown = false;
    rightButton = false;
    dragStarted = false;
    changeBegun = false;
    hitRecord = CCanvasHitRecord();
    handleDrag = false;
    undoOnFirstMove = false;
    pendingClick = false;
    pendingHit = CCanvasHitRecord();
    placing = false;
    allocationData.reset();
    rubberBandActive = false;
    rubberBandRect = QRectF();
    savedSelection.clear();
    move = CCanvasMoveDrag();
}
