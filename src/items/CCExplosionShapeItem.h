#pragma once

#include "items/CCStarShapeItem.h"

// A star whose outer points lie at random distances between (1 + k) / 2 and
// 1, which makes it look like a burst. Each point's distance comes from one
// stored 32-bit value drawn from the system's secure random source when the
// point first exists; the values are kept with the item (and copied by
// Clone), so a saved or copied explosion keeps its outline and a new one gets
// its own.
class CCExplosionShapeItem : public CCStarShapeItem
{
public:
    QVector<quint32> jitter;

    CCExplosionShapeItem();

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::ExplosionShapeItem, CCStarShapeItem)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == 22; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // Draws fresh values for points that have none yet; never shortens or
    // replaces the list.
    void ExtendJitter();

protected:
    double OuterRadius(int index) const override;
    void PointCountChanged() override { ExtendJitter(); }
    // The star records, then tag 0x29: count, the jitter values.
    void SerializeOwn(CArchive& ar) override;
    CParameterList OutlineParameters() const override;
    QVector<float> StoredKey() const override;
};
