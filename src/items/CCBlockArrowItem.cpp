/*
 * Builds a block arrow's outline in unit coordinates of its frame and reshapes it from two control
 * points. BuildOutline lays out points for a horizontal arrow and swaps the axes for a vertical
 * one. DragControlPoint runs that mapping backward, from a canvas point to a new headLength or
 * shaftWidth. StoredKey gathers the values the outline depends on and is passed to SyncStoredLists
 * to tell whether the stored outline is current.
 */
#include "CCBlockArrowItem.h"

#include "archive/CArchive.h"
#include "items/CCCompoundShapeSupport.h"
#include "platform/CIndentedJsonWriter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr quint8 kBlockArrowTag = 0x9A;
} // namespace

bool CCBlockArrowItem::InitForTool(int toolIndex)
{
    if (toolIndex < CCTool::ArrowRight || toolIndex > CCTool::ArrowUpDown)
        return false;
    vertical = toolIndex >= CCTool::ArrowDown;
    // Tools come in groups of three, so the remainder picks the mode: the fifth tool of the range
    // gives 4 % 3 = 1, HeadAtStart.
    headMode = (toolIndex - CCTool::ArrowRight) % 3;
    return true;
}

int CCBlockArrowItem::EffectiveMode() const
{
    return headMode == HeadAtStart || headMode == HeadsAtBoth ? headMode : HeadAtEnd;
}

bool CCBlockArrowItem::BuildOutline(const QRectF& frame, COutline& out) const
{
    if (frame.width() == 0.0 || frame.height() == 0.0)
        return false;
    const int mode = EffectiveMode();
    const double length = vertical ? frame.height() : frame.width();
    const double cross = vertical ? frame.width() : frame.height();
    const double limit = mode == HeadsAtBoth ? 0.5 : 1.0;
    // The head length is kept relative to the cross size and turned into a fraction of the length:
    // 0.7 on a 200 x 50 horizontal frame gives b = 0.175. The 0.5 cap with two heads keeps them
    // from crossing.
    const double b = std::clamp(double(headLength) * cross / length, 0.0, limit);
    const double h = double(shaftWidth) / 2.0;
    // A NaN parameter read from a file passes through the clamp, so non-finite values end the
    // build here.
    if (!std::isfinite(b) || !std::isfinite(h))
        return false;

    // Points of the horizontal arrow (along, across); a vertical one swaps them.
    using P = QPointF;
    QVector<P> points;
    QVector<P> controls;
    switch (mode) {
    case HeadAtEnd:
        points = {P(0, 0.5 + h), P(0, 0.5 - h), P(1 - b, 0.5 - h), P(1 - b, 0), P(1, 0.5),
                  P(1 - b, 1), P(1 - b, 0.5 + h)};
        controls = {P(1 - b, 0), P(0, 0.5 - h)};
        break;
    case HeadAtStart:
        points = {P(b, 0.5 + h), P(b, 1), P(0, 0.5), P(b, 0), P(b, 0.5 - h), P(1, 0.5 - h),
                  P(1, 0.5 + h)};
        controls = {P(b, 0), P(1, 0.5 - h)};
        break;
    default:
        points = {P(b, 0.5 + h), P(b, 1), P(0, 0.5), P(b, 0), P(b, 0.5 - h), P(1 - b, 0.5 - h),
                  P(1 - b, 0), P(1, 0.5), P(1 - b, 1), P(1 - b, 0.5 + h)};
        controls = {P(b, 0), P(1 - b, 0.5 - h)};
        break;
    }
    const auto unit = [this](const P& p) {
        const float along = static_cast<float>(p.x()), across = static_cast<float>(p.y());
        return vertical ? CCUnitPoint{across, along} : CCUnitPoint{along, across};
    };
    out.points.clear();
    for (const P& p : points)
        out.points.append(unit(p));
    out.elements = QVector<CCOutlineElement>(points.size(), CCOutlineElement::MakeLinear());
    out.controlPoints.clear();
    for (const P& p : controls)
        out.controlPoints.append(unit(p));
    return true;
}

bool CCBlockArrowItem::DragControlPoint(int index, const QPointF& p, int, bool apply)
{
    if ((index != 0 && index != 1) || width == 0.0f || height == 0.0f)
        return false;
    const double u = (p.x() - x) / width;
    const double v = (p.y() - y) / height;
    const double along = vertical ? v : u;
    const double across = vertical ? u : v;
    float next;
    float& target = index == 0 ? headLength : shaftWidth;
    if (index == 0) {
        const int mode = EffectiveMode();
        // Inverse of b: the point's distance from the head's end, clamped like b and rescaled to
        // cross size. On a 200 x 50 frame with the head at the end, along 0.8 gives d = 0.2 and
        // headLength 0.8.
        const double d = std::clamp(mode == HeadAtEnd ? 1.0 - along : along, 0.0,
                                    mode == HeadsAtBoth ? 0.5 : 1.0);
        const double length = vertical ? height : width;
        const double cross = vertical ? width : height;
        next = static_cast<float>(d * length / cross);
    } else {
        // The shaft is centred on across 0.5, so across 0.3 gives width 0.4; points past the
        // centre fall to the 0.05 floor.
        next = static_cast<float>(std::clamp(1.0 - 2.0 * across, 0.05, 1.0));
    }
    // With apply false the call only reports whether the drag would change the value.
    if (next == target)
        return false;
    if (apply)
        target = next;
    return true;
}

QVector<float> CCBlockArrowItem::StoredKey() const
{
    return {width, height, headLength, shaftWidth, vertical ? 1.0f : 0.0f, float(headMode)};
}

void CCBlockArrowItem::SyncStoredOutline()
{
    CCCompoundShape::SyncStoredLists(*this, m_storedFor, StoredKey());
}

CCRectLineItemBase::CParameterList CCBlockArrowItem::OutlineParameters() const
{
    return {headLength, shaftWidth, vertical ? 1.0f : 0.0f, float(headMode)};
}

void CCBlockArrowItem::SerializeOwn(CArchive& ar)
{
    CCRectLineItemBase::SerializeOwn(ar);
    SerializeRecordHeader(ar, kBlockArrowTag, 0);
    ar.Serialize(headLength);
    ar.Serialize(shaftWidth);
    ar.Serialize(vertical);
    ar.Serialize(headMode);
    // After loading, the key holds the loaded values, so the next SyncStoredOutline compares
    // against them.
    if (ar.IsLoading())
        m_storedFor = StoredKey();
}

void CCBlockArrowItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCRectLineItemBase::DescribeInfo(out);
    out.Member("headLength", headLength);
    out.Member("shaftWidth", shaftWidth);
    out.Member("vertical", vertical);
    out.Member("headMode", headMode);
}
