#pragma once

#include "items/CCRectItemBase.h"

// A table-like grid: a rectangle divided into equal columns and rows by inner
// lines drawn with the outline's pen.
class CCGridItem : public CCRectItemBase
{
public:
    // Counts the grid dialog accepts.
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 64;

    qint32 columns = 2;
    qint32 rows = 2;

    CCGridItem() = default;

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::GridItem, CCRectItemBase)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    // Tool 29 places a grid whose counts the editor asks for in its "格子"
    // dialog before placing; this item alone cannot ask, so it keeps its
    // counts (2 x 2 from the factory). The dialog's caller makes the item with
    // CCItemFactory::CreateGridItem, which sets the counts it read.
    bool InitForTool(int toolIndex) override { return toolIndex == CCTool::Grid; }
    int GetPlacementCursorIndex() const override { return CCCursor::PlaceShape; }
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // Sets both counts; false (and nothing changed) unless each is in
    // kMinCount..kMaxCount.
    bool SetCounts(int columnCount, int rowCount);
    // Counts as drawn: a value outside the dialog's range from a file is
    // limited to it, so that a damaged count cannot make thousands of lines.
    int DrawnColumns() const;
    int DrawnRows() const;

    // Rectangle, fill, inner lines through the writer's grid-lines emitter and
    // the stroke, turned about the frame centre when rotated.
    void EmitHtml(CHtmlGenContext& writer) const override;

    void GetLocationInfo(CCLocationInfo& info) const override;
    void SetLocationInfo(const CCLocationInfo& info, const CCLocationInfo& before) override;

protected:
    // Tag 0x80: columns, rows.
    void SerializeOwn(CArchive& ar) override;
    std::shared_ptr<CHitTestResultRectItemBase> NewHitResult() const override;
    // The rectangle and the inner lines.
    QPainterPath ShapePath(const QRectF& frame) const override;
    // The rectangle's band test, and, inside the frame, the inner lines as
    // drawn: a point near an inner line hits at its distance from the line's
    // stroke, so an unfilled grid can be picked by any of its lines.
    bool HitTestBody(const QPointF& p, double tolerance, double& distance) const override;
    void PaintShape(QPainter& g, const QRectF& frame) const override;

private:
    // The inner lines for `frame`, stroked with the outline but never filled.
    void AddInnerLines(CCPathSink& sink, const QRectF& frame) const;
};
