/*
 * Builds a regular polygon's unit outline once, when a corner count is chosen, and keeps it in the
 * inherited stored lists together with the count and the polygon's height-to-width ratio. Saving
 * writes the base outline record first, then this class's record, so a loaded polygon draws from
 * its stored lists without being rebuilt from the count.
 */
#include "CCRegularNGonItem.h"

#include "archive/CArchive.h"
#include "platform/CIndentedJsonWriter.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr quint8 kRegularNGonTag = 0xF9;
} // namespace

bool CCRegularNGonItem::InitForTool(int toolIndex)
{
    // Tool Pentagon + k gives 5 + k corners, up to Dodecagon; any other tool is refused.
    if (toolIndex == CCTool::IsoscelesTriangle)
        return SetCornerCount(3);
    if (toolIndex >= CCTool::Pentagon && toolIndex <= CCTool::Dodecagon)
        return SetCornerCount(5 + toolIndex - CCTool::Pentagon);
    return false;
}

bool CCRegularNGonItem::SetCornerCount(int count)
{
    if (count < kMinCorners || count > kMaxCorners)
        return false;
    QVector<QPointF> corners;
    corners.reserve(count);
    // The min/max pairs start from corner 0 through the i == 0 tests, so their zero starting
    // values never count.
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
    for (int i = 0; i < count; ++i) {
        const double a = (i + 0.5) * 2.0 * M_PI / count + M_PI / 2.0;
        const QPointF p(std::cos(a), std::sin(a));
        corners.append(p);
        if (i == 0 || p.x() < minX)
            minX = p.x();
        if (i == 0 || p.x() > maxX)
            maxX = p.x();
        if (i == 0 || p.y() < minY)
            minY = p.y();
        if (i == 0 || p.y() > maxY)
            maxY = p.y();
    }
    outlinePoints.clear();
    outlinePoints.reserve(count);
    for (const QPointF& p : corners) {
        // Each corner is scaled so that the polygon's own box fills the unit square. For 3 corners
        // the angles are 150, 270 and 30 degrees, giving (0, 1), (0.5, 0) and (1, 1). For 4
        // corners they are 135, 225, 315 and 45 degrees, giving the four unit-square corners.
        outlinePoints.append({static_cast<float>((p.x() - minX) / (maxX - minX)),
                              static_cast<float>((p.y() - minY) / (maxY - minY))});
    }
    outlineElements = QVector<CCOutlineElement>(count, CCOutlineElement::MakeLinear());
    controlPoints.clear();
    cornerCount = count;
    // For 3 corners this is 1.5 / 1.732, about 0.866; for 4 it is 1.
    naturalAspect = static_cast<float>((maxY - minY) / (maxX - minX));
    return true;
}

double CCRegularNGonItem::GetNaturalAspect() const
{
    const double a = naturalAspect;
    // NaN, infinite, zero and negative values all give 1.
    return std::isfinite(a) && a > 0.0 ? a : 1.0;
}

void CCRegularNGonItem::SerializeOwn(CArchive& ar)
{
    CCRectLineItemBase::SerializeOwn(ar);
    // The same calls read and write, so this order must match on both sides.
    SerializeRecordHeader(ar, kRegularNGonTag, 0);
    ar.Serialize(cornerCount);
    ar.Serialize(naturalAspect);
}

void CCRegularNGonItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCRectLineItemBase::DescribeInfo(out);
    out.Member("corners", cornerCount);
    out.Member("naturalAspect", naturalAspect);
}
