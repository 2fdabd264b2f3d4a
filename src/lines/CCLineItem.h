#pragma once

#include "items/CCLineProperty.h"
#include "lines/CCLineItemBase.h"

#include <QPolygonF>

// An open line with its line style and arrowheads at the two ends.
class CCLineItem : public CCLineItemBase, public CCLineProperty
{
public:
    // One arrowhead as drawn, in canvas coordinates.
    struct PlacedArrow
    {
        bool atEnd = false;
        QPolygonF head;        // filled with the line colour
        QPolygonF exclusion;   // kept free of the stroke
    };

    CCLineItem() : CCLineItemBase(false) {}

    // Arrowhead length L and half width H for the current style.
    double ArrowLength() const;
    double ArrowHalfWidth() const;
    // The arrowheads the line draws (start first): only for the ends whose
    // flag is set and whose segment is long enough to carry one.
    const std::vector<PlacedArrow>& GetPlacedArrows() const;
    // Times arrowheads or their clip area were rebuilt.
    int ArrowBuildCount() const { return m_arrowBuilds; }

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::LineItem, CCLineItemBase)
    bool HasProperty(QStringView className) const override;
    CCItemProperty* GetProperty() override;
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    // Tools 30-34: straight line, with an end arrow, with both arrows, arc,
    // Bezier curve.
    bool InitForTool(int toolIndex) override;
    void Draw(QPainter& g, const CCDrawContext& ctx) const override;
    void ScaleAbout(const QPointF& pivot, double factor) override;
    std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update) override;
    void DescribeInfo(CIndentedJsonWriter& out) const override;
    // The line's canvas calls; with arrowheads the stroke is clipped by their
    // exclusion polygons (even-odd against the canvas rectangle) and the
    // heads are filled afterwards.
    void EmitHtml(CHtmlGenContext& writer) const override;

    QPen CreatePen() const override;
    void AddArrowBounds(QRectF& rect, const QPointF& lastPoint,
                        const QPointF& firstPoint) const override;

protected:
    // Line style record, then tag 0x83 version 0.
    void SerializeOwn(CArchive& ar) override;

private:
    struct ArrowCache
    {
        bool valid = false;
        int generation = -1;
        bool startArrow = false;
        bool endArrow = false;
        qint32 kind = 0;
        float width = 0.0f;
        float arrowWidth = 0.0f;
        float arrowLength = 0.0f;
        bool opaque = false;
        std::vector<PlacedArrow> arrows;
        QPainterPath heads;            // every head, for filling
        QPainterPath exclusion;        // every exclusion polygon
        // The stroke's clip for the last drawing area: the area minus the
        // exclusion polygons.
        bool clipValid = false;
        QRectF clipArea;
        QPainterPath clip;
    };

    const ArrowCache& Arrows() const;

    COnDemand<ArrowCache> m_arrows;   // made when first drawn
    mutable int m_arrowBuilds = 0;
};
