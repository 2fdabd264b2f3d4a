#pragma once

#include <QPointF>
#include <QVector>
#include <QtGlobal>

class CArchive;
class CCPathSink;

// One segment of a closed shape's outline between two points: straight,
// circular arc or cubic Bézier. Parameters are relative to the segment's chord
// so that stretching the end points carries the curve along. The stored form
// is the line-element record of the line items (same kinds, tags and fields),
// so a shape's outline and a polygon's segments read the same bytes.
//
// Chord coordinates: with d = P1 - P0, (along, across) is the point
// P0 + along * d + across * (d.y, -d.x); a positive `across` lies to the left of
// the direction of travel on the y-down canvas.
struct CCOutlineElement
{
    enum Kind : qint32 { Linear = 0, Arc = 1, Bezier = 2 };

    qint32 kind = Linear;
    // Arc: sagitta as a signed fraction of the chord; negative bulges to the
    // right of travel (clockwise on screen), 0 is a straight chord.
    float bulge = -0.25f;
    // Bézier controls in chord coordinates.
    float c1Along = 0.5f;
    float c1Across = 0.5f;
    float c2Along = 0.5f;
    float c2Across = -0.5f;

    bool operator==(const CCOutlineElement&) const = default;

    static CCOutlineElement MakeLinear() { return CCOutlineElement{}; }
    static CCOutlineElement MakeArc(float bulge);
    static CCOutlineElement MakeBezier(float c1Along, float c1Across, float c2Along, float c2Across);
    // The Bézier element whose absolute controls between p0 and p1 are c1, c2.
    static CCOutlineElement BezierThrough(const QPointF& p0, const QPointF& c1, const QPointF& c2,
                                          const QPointF& p1);

    // Absolute point of chord coordinates, and the inverse (a zero-length
    // chord gives (0, 0)).
    static QPointF FromChord(const QPointF& p0, const QPointF& p1, double along, double across);
    static void ToChord(const QPointF& p0, const QPointF& p1, const QPointF& q, double& along,
                        double& across);

    // Absolute Bézier controls between p0 and p1.
    void BezierControls(const QPointF& p0, const QPointF& p1, QPointF& c1, QPointF& c2) const;

    // Circle of a curved arc: centre, radius, start angle and sweep in degrees
    // (clockwise on screen for a positive sweep). False for a straight arc.
    bool ArcGeometry(const QPointF& p0, const QPointF& p1, QPointF& centre, double& radius,
                     double& startDegrees, double& sweepDegrees) const;

    // Continues the sink's figure, whose current point is p0, to p1: a line,
    // an arc or a Bézier segment.
    void AddTo(CCPathSink& sink, const QPointF& p0, const QPointF& p1) const;

    // The element record (the kind itself is written by the owner). Unknown
    // kinds raise the archive's generic error.
    void Serialize(CArchive& ar);
};

// A closed outline in canvas coordinates: element i joins point i to point
// i + 1, the last one back to point 0. This is what a shape hands over when it
// is turned into a free polygon.
struct CCPolygonOutline
{
    QVector<QPointF> points;
    QVector<CCOutlineElement> elements;
};
