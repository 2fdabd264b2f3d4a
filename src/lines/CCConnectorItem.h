#pragma once

#include "lines/CCLineItem.h"
#include "lines/CElbowRoute.h"

// An elbow connector: an open line of horizontal and vertical segments
// between two ends, glued or free, routed around the items its ends are
// glued to with the fewest bends. Its inner points are the route's and are
// never edited by hand: the drawing reroutes the connector whenever an end
// moves (CCGlueLinks), and the user drags only the ends and, sideways, the
// middle segment, whose offset from its routed place is kept on later
// reroutes. Everything else (style, arrowheads, drawing, every output) is
// the line's.
class CCConnectorItem : public CCLineItem
{
public:
    // The middle segment's handle in a hit record (segmentIndex names the
    // segment).
    static constexpr qint32 kMiddleHandle = 1000;
    // How far a route first leaves the items its ends are glued to.
    static constexpr double kRouteMargin = 20.0;

    // Canvas pixels the middle segment lies beside its routed place: + x for
    // a vertical segment, + y for a horizontal one. The segment goes only as
    // far as it can without turning the first or last segment round.
    float middleOffset = 0.0f;

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::ConnectorItem, CCLineItem)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    // Tool 37: a connector with an arrowhead at its end.
    bool InitForTool(int toolIndex) override;

    // Routes the connector between `start` and `end` with its middle offset;
    // the ends keep their glue and selection. True when the points changed.
    // A route already made from the same ends is kept as it is.
    bool Reroute(const CElbowEnd& start, const CElbowEnd& end);
    // The connector lies on the route Reroute would make between these ends.
    bool IsRoutedBetween(const CElbowEnd& start, const CElbowEnd& end) const;
    // The ends the connector was last routed between: free ends at its
    // first and last point until it is routed.
    CElbowEnd RoutedStart() const;
    CElbowEnd RoutedEnd() const;

    // ---- handles: the two ends and the middle segment ------------------------
    std::shared_ptr<CDrawSelResultItem> DrawHandles(
        QPainter& g, const CCHandleContext& view,
        const std::shared_ptr<CHitTestResultItem>& hot) const override;
    std::shared_ptr<CHitTestResultItem> HitTest(const CHitTestParam& param,
                                                bool withHandles) const override;
    // A press on an end drags it; one on the middle handle drags that
    // segment; a press anywhere else on the connector selects it whole.
    std::shared_ptr<COnMouseSelectResultItem> OnMouseSelect(
        CPlexaDoc* doc, const CHitTestParam& param, int keys,
        const std::shared_ptr<CHitTestResultItem>& hit) override;
    bool WouldHandleDragChange(const QPointF& p, int keys,
                               const std::shared_ptr<CHitTestResultItem>& hit) const override;
    std::shared_ptr<COnDragResultItem> TrackHandleDrag(
        const QPointF& p, int keys, const std::shared_ptr<CHitTestResultItem>& hit) override;
    // Placing shows the connector's own status text: no corners are added to
    // a connector, so Ctrl does nothing while dragging or placing it.
    std::shared_ptr<CAllocationModeData> BeginPlacement(const QPointF& p) override;
    bool WantsDragKey(const CCKeyInput& key,
                      const std::shared_ptr<CHitTestResultItem>& hit) const override;
    bool OnPlacementKey(const std::shared_ptr<CAllocationModeData>& placement,
                        const CCKeyInput& key) override;
    // A click without a drag gives a 200 x 200 connector; the new connector
    // leaves placement routed, with nothing of it sub-selected.
    void EndPlacement(const std::shared_ptr<CAllocationModeData>& placement) override;
    // Point and segment editing would be undone by the next reroute: only
    // reversing, mirroring and the end points' coordinates are offered.
    bool UpdateCommandUI(int command, CCmdUI& ui) const override;

    void DescribeInfo(CIndentedJsonWriter& out) const override;

protected:
    // The line's records, then tag 0xB4 version 0: the middle offset. On
    // loading every segment becomes straight; the drawing reroutes the
    // connector once its glue is known.
    void SerializeOwn(CArchive& ar) override;

private:
    // The route the connector lies on now, before the middle offset.
    std::vector<QPointF> PlainRoute() const;
    bool SetRoute(const std::vector<QPointF>& route);

    // The inputs of the last route and its points, so that an unchanged
    // connector is not routed again on every step of a drag.
    struct RouteMemo
    {
        bool valid = false;
        CElbowEnd start;
        CElbowEnd end;
        float offset = 0.0f;
    };
    RouteMemo m_routed;
};
