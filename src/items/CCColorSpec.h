#pragma once

#include <QBrush>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <QtGlobal>
#include <memory>

class CArchive;
class CHtmlGenContext;

// A fill colour: a solid ARGB colour or a linear gradient with stops and a
// direction. Angles are hundredths of a degree, clockwise from east on the
// y-down canvas.
class CCColorSpec
{
public:
    enum Kind : qint32 { Solid = 0, LinearGradient = 1 };

    struct CGradPoint
    {
        float position = 0.0f;     // 0..1 along the gradient line
        quint32 color = 0xFF000000u;
        bool operator==(const CGradPoint&) const = default;
    };
    using CGradPointArray = QVector<CGradPoint>;

    // Gradient line and stops last built for HTML output (never stored).
    struct CHtmlCache
    {
        QPointF start;
        QPointF end;
        CGradPointArray stops;
    };

    qint32 kind = Solid;           // any value other than 0 or 1 paints nothing
    quint32 color = 0xFF000000u;   // solid colour (kind 0)
    CGradPointArray points;        // gradient stops (kind 1)
    float angle = 0.0f;            // gradient direction
    mutable CHtmlCache lastBuilt;

    static CCColorSpec SolidColor(quint32 argb);

    // Stored fields only; the HTML cache is not part of a colour's identity.
    bool operator==(const CCColorSpec& other) const;

    // Record tag 0x7A, version 0.
    void Serialize(CArchive& ar);

    // Kind 0: the colour; kind 1: a linear gradient across `frame` seen along
    // `angle` on the canvas for an item painted under a rotation of
    // `itemRotation` about the frame centre; other kinds: Qt::NoBrush.
    // With forHtml the built line and stops are remembered in lastBuilt.
    QBrush CreateBrush(const QRectF& frame, float itemRotation, bool forHtml = false) const;
    // Kind 1: the gradient along the line start-end (lengthened as CreateBrush
    // does); kind 0 its colour; other kinds Qt::NoBrush.
    QBrush CreateLineBrush(const QPointF& start, const QPointF& end, bool forHtml = false) const;
    // Kind 0 its colour, kind 1 the first stop's colour; other kinds Qt::NoBrush.
    QBrush CreateSolidBrush() const;

    // The stop list of step 3 of the gradient algorithm: explicit ends at 0 and 1.
    CGradPointArray NormalizedStops() const;
    // The page script's fill style for this colour: a solid colour, or the
    // gradient last built with CreateBrush(..., forHtml = true).
    void EmitHtmlFill(CHtmlGenContext& writer) const;
    // NormalizedStops spread over the three-fold line of the built gradient:
    // positions mapped into [1/3, 2/3] with flat ends at 0 and 1.
    CGradPointArray LengthenedStops() const;
    // The gradient line (before lengthening) in the item's unrotated frame.
    void GradientLine(const QRectF& frame, float itemRotation, QPointF& start, QPointF& end) const;
};
