#pragma once

#include "items/CCClosedShapeProperty.h"
#include "lines/CCLineItemBase.h"

struct CCPolygonOutline;

// The free polygon: a closed chain of straight, arc and Bezier segments with
// the outline and fill of a closed shape.
class CCPolygonItem : public CCLineItemBase, public CCClosedShapeProperty
{
public:
    CCPolygonItem() : CCLineItemBase(true) {}

    // A polygon through `outline` (canvas units) whose segment i, from point i
    // to the next (the last back to point 0), takes the shape of a clone of
    // elements[i]. Null unless there is one non-null element per point and at
    // least two points.
    static std::shared_ptr<CCPolygonItem> Create(
        const std::vector<QPointF>& outline,
        const std::vector<std::shared_ptr<CCLineElement>>& elements,
        const CCClosedShapeProperty& property);
    // The same from a rect-framed shape's outline (canvas units).
    static std::shared_ptr<CCPolygonItem> Create(const CCPolygonOutline& outline,
                                                 const CCClosedShapeProperty& property);

    // The gradient line of a gradient fill before it is turned: the fill's
    // frame is the points' box seen along the gradient angle; the gradient
    // runs from its top-left to its top-right corner, then turns by the
    // gradient angle about the centroid of the points.
    struct GradientFrame
    {
        QPointF centroid;
        QPointF topLeft;
        QPointF topRight;
    };
    GradientFrame GetGradientFrame() const;
    // The fill brush in canvas coordinates.
    QBrush CreateFillBrush() const;
    // Times the gradient frame was rebuilt.
    int GradientBuildCount() const { return m_gradientBuilds; }

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::PolygonItem, CCLineItemBase)
    bool HasProperty(QStringView className) const override;
    CCItemProperty* GetProperty() override;
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    // Body hits: whatever the line family answers, and then a point inside
    // the filled outline (cursor 9, distance 0) while the fill is on.
    std::shared_ptr<CHitTestResultItem> HitTest(const CHitTestParam& param,
                                                bool withHandles) const override;
    // Tool 15: a two-point start that placement turns into a triangle.
    bool InitForTool(int toolIndex) override;
    bool IsInvisible() const override { return !lineOn && !fillOn; }
    void Draw(QPainter& g, const CCDrawContext& ctx) const override;
    // The points, and a gradient fill's direction with them.
    void RotateAbout(const QPointF& pivot, float angle) override;
    void ScaleAbout(const QPointF& pivot, double factor) override;
    std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update) override;
    void DescribeInfo(CIndentedJsonWriter& out) const override;
    // The closed outline, its style, then the fill and the outline.
    void EmitHtml(CHtmlGenContext& writer) const override;
    // Registers a gradient fill with the page's gradient table.
    void PrepareHtml(CHtmlGenContext& writer) const override;

    // The outline pen when the outline is on, else a black 1-pixel pen (for
    // hit tests and bounds only).
    QPen CreatePen() const override;
    void FlipFillHorizontally() override;
    void FlipFillVertically() override;

protected:
    // Closed-shape style record, then tag 0x96 version 0.
    void SerializeOwn(CArchive& ar) override;

private:
    struct GradientCache
    {
        bool valid = false;
        int generation = -1;
        float rotation = 0.0f;
        float angle = 0.0f;
        GradientFrame frame;
    };

    mutable GradientCache m_gradient;
    mutable int m_gradientBuilds = 0;
};
