#include "CCExplosionShapeItem.h"

#include "archive/CArchive.h"
#include "platform/CIndentedJsonWriter.h"

#include <QRandomGenerator>

namespace {
constexpr quint8 kJitterTag = 0x29;
} // namespace

CCExplosionShapeItem::CCExplosionShapeItem() : CCStarShapeItem(12, 0.3f)
{
    ExtendJitter();
}

void CCExplosionShapeItem::ExtendJitter()
{
    if (pointCount < kMinPoints || pointCount > kMaxPoints)
        return;
    while (jitter.size() < pointCount)
        jitter.append(QRandomGenerator::system()->generate());
}

double CCExplosionShapeItem::OuterRadius(int index) const
{
    const double k = innerRatio;
    const double g = (1.0 - k) / 2.0;
    const double j = index < jitter.size() ? double(jitter[index]) : 0.0;
    return k + g + g * j / 4294967296.0;
}

CCRectLineItemBase::CParameterList CCExplosionShapeItem::OutlineParameters() const
{
    CParameterList list = CCStarShapeItem::OutlineParameters();
    // Values only ever join the list, so its length tells the cache enough.
    list.append(float(jitter.size()));
    return list;
}

QVector<float> CCExplosionShapeItem::StoredKey() const
{
    QVector<float> key = CCStarShapeItem::StoredKey();
    key.append(float(jitter.size()));
    return key;
}

void CCExplosionShapeItem::SerializeOwn(CArchive& ar)
{
    CCStarShapeItem::SerializeOwn(ar);
    SerializeRecordHeader(ar, kJitterTag, 0);
    if (ar.IsStoring()) {
        ar.WriteInt(static_cast<qint32>(jitter.size()));
        for (quint32 v : jitter)
            ar.WriteUInt(v);
        return;
    }
    const qint32 count = ar.ReadCount(4);
    QVector<quint32> read;
    read.reserve(count);
    for (qint32 i = 0; i < count; ++i)
        read.append(ar.ReadUInt());
    jitter = std::move(read);
    // The stored outline was read with this list; a file with fewer values
    // than points gets fresh ones for the rest, as a new item would.
    m_storedFor = StoredKey();
    ExtendJitter();
}

void CCExplosionShapeItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCStarShapeItem::DescribeInfo(out);
    out.Member("jitterCount", static_cast<int>(jitter.size()));
}
