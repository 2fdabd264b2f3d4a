/*
 * Writes and describes the balloon tail's four stored fields in one fixed order, and supplies
 * direction helpers in hundredths of a degree and a key-checked rebuild of an item's stored
 * outline lists.
 */
#include "CCCompoundShapeSupport.h"

#include "archive/CArchive.h"
#include "items/CCRectLineItemBase.h"
#include "platform/CIndentedJsonWriter.h"

#include <cmath>

void CCBalloonTail::SerializeTail(CArchive& ar)
{
    ar.Serialize(tailAngle);
    ar.Serialize(tailHalfWidth);
    ar.Serialize(tipAngleOffset);
    ar.Serialize(tipDistance);
}

void CCBalloonTail::DescribeTail(CIndentedJsonWriter& out) const
{
    out.Member("tailAngle", tailAngle);
    out.Member("tailHalfWidth", tailHalfWidth);
    out.Member("tipAngleOffset", tipAngleOffset);
    out.Member("tipDistance", tipDistance);
}

namespace CCCompoundShape {

double FoldAngle(double hundredths)
{
    if (!std::isfinite(hundredths))
        return hundredths;
    // fmod keeps the sign of its input, so `a` lies in (-36000, 36000) before folding; 27000
    // becomes -9000 and -20000 becomes 16000.
    double a = std::fmod(hundredths, 36000.0);
    if (a > 18000.0)
        a -= 36000.0;
    else if (a < -18000.0)
        a += 36000.0;
    return a;
}

double DirectionOf(const QRectF& frame, const QPointF& p)
{
    if (frame.height() == 0.0)
        return 0.0;
    const QPointF c = frame.center();
    // Scaling dy by w/h turns the ellipse into a circle, so the result matches DirectionVector: a
    // 200×100 frame and a point 50 right and 25 down give atan2(50, 50) = 4500.
    return std::atan2((p.y() - c.y()) * (frame.width() / frame.height()), p.x() - c.x()) * 180.0
        / M_PI * 100.0;
}

QPointF DirectionVector(const QRectF& frame, double hundredths)
{
    const double r = hundredths / 100.0 * M_PI / 180.0;
    return QPointF(std::cos(r) * frame.width() / 2.0, std::sin(r) * frame.height() / 2.0);
}

void SyncStoredLists(CCRectLineItemBase& item, QVector<float>& storedFor, const QVector<float>& key)
{
    // An unchanged key keeps the lists as they are, loaded ones included.
    if (storedFor == key)
        return;
    const CCRectLineItemBase::COutline outline = item.OutlineFor(item.GetFrame());
    item.outlinePoints = outline.points;
    item.outlineElements = outline.elements;
    item.controlPoints = outline.controlPoints;
    storedFor = key;
}

} // namespace CCCompoundShape
