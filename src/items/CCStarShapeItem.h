#pragma once

#include "items/CCRectLineItemBase.h"

// A star of n points: outer points on the unit circle starting straight up,
// inner points between them at the inner ratio k. The star's own coordinates
// are mapped onto the frame through the box of its outer points, so the
// points touch the frame. One control point on the vertical axis sets k; the
// point-count commands change n while keeping the star's centre and size.
class CCStarShapeItem : public CCRectLineItemBase
{
public:
    qint32 pointCount = 5;
    float innerRatio = 0.3f;

    static constexpr int kMinPoints = 3;
    // The menu offers up to 36; larger counts from a file still build, up to
    // this many.
    static constexpr int kMaxPoints = 360;
    // Point-count commands of menu 396 "角の数": 32897-32919, 32913 unused.
    static constexpr int kFirstPointCountCommand = 32897;
    static constexpr int kLastPointCountCommand = 32919;

    // Box of the outer points in the star's own coordinates (y down).
    struct CBox
    {
        double minX = 0.0;
        double maxX = 0.0;
        double minY = 0.0;
        double maxY = 0.0;
    };

    CCStarShapeItem() = default;

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::StarShapeItem, CCRectLineItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    bool InitForTool(int toolIndex) override { return toolIndex == CCTool::Star; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;
    int GetContextMenu() const override { return CCMenu::Star; }

    // False when the point count is outside kMinPoints..kMaxPoints or the
    // parameters give no usable box.
    bool BuildOutline(const QRectF& frame, COutline& out) const override;
    // Box height / box width of the outer points.
    double GetNaturalAspect() const override;

    std::shared_ptr<CCmdMsgResultItem> OnCommand(int command) override;
    void ExecuteCommand(int command) override;
    bool UpdateCommandUI(int command, CCmdUI& ui) const override;

    // The point count a point-count command gives, or 0 for other commands.
    static int PointCountForCommand(int command);
    // Sets n and refits the frame so that the star's centre and its pixels
    // per unit radius stay where they were on the canvas.
    void SetPointCount(int count);

    // The outer points' box; false when n is out of range or the box is empty.
    bool OuterBox(CBox& box) const;

protected:
    CCStarShapeItem(int count, float ratio) : pointCount(count), innerRatio(ratio) {}

    // Distance of outer point i from the centre.
    virtual double OuterRadius(int index) const;
    // Points and elements of the outline, mapped through `box` into unit
    // coordinates of `frame`; false when it cannot be built.
    virtual bool BuildPoints(const QRectF& frame, const CBox& box, COutline& out) const;
    // Called after n changed, before the frame is refitted.
    virtual void PointCountChanged() {}

    // The 0x1F outline record, then tag 0x3E: n, k.
    void SerializeOwn(CArchive& ar) override;
    void SyncStoredOutline() override;
    CParameterList OutlineParameters() const override;
    // Inner points and curves may leave the frame.
    bool OutlineStaysInFrame() const override { return false; }
    bool DragControlPoint(int index, const QPointF& p, int keys, bool apply) override;

    // Unit point of star coordinates (sx, sy).
    static CCUnitPoint ToUnit(const CBox& box, double sx, double sy);
    // Frame size and parameters the stored lists were built for or read with.
    virtual QVector<float> StoredKey() const;
    QVector<float> m_storedFor;
};
