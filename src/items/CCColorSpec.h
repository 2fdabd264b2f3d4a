#pragma once

#include <QBrush>
#include <QPointF>
#include <QRectF>
#include <QVector>
#include <QtGlobal>
#include <memory>
#include <string_view>

class CArchive;
class CHtmlGenContext;
class CIndentedJsonWriter;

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

    // The linear gradient a fill paints: the line it runs along, lengthened
    // three-fold about its middle so that the end colours extend flat beyond
    // the frame, and the stops spread over that line. The painter's brush and
    // the page's gradient are both made from it, so they cannot drift apart.
    struct CGradientGeometry
    {
        QPointF start;
        QPointF end;
        CGradPointArray stops;
    };

    qint32 kind = Solid;           // any value other than 0 or 1 paints nothing
    quint32 color = 0xFF000000u;   // solid colour (kind 0)
    CGradPointArray points;        // gradient stops (kind 1)
    float angle = 0.0f;            // gradient direction

    static CCColorSpec SolidColor(quint32 argb);

    bool operator==(const CCColorSpec& other) const;

    // Record tag 0x7A, version 0.
    void Serialize(CArchive& ar);

    // The gradient across `frame` seen along `angle` on the canvas, for an
    // item painted under a rotation of `itemRotation` about the frame centre.
    // A pure function of its inputs (any kind gives the geometry its stops
    // would have).
    CGradientGeometry GradientGeometry(const QRectF& frame, float itemRotation) const;
    // The gradient along the line start-end, lengthened as above.
    CGradientGeometry LineGradientGeometry(const QPointF& start, const QPointF& end) const;

    // Kind 0: the colour; kind 1: the linear gradient of GradientGeometry;
    // other kinds: Qt::NoBrush.
    QBrush CreateBrush(const QRectF& frame, float itemRotation) const;
    // Kind 1: the gradient of LineGradientGeometry; kind 0 its colour; other
    // kinds Qt::NoBrush.
    QBrush CreateLineBrush(const QPointF& start, const QPointF& end) const;
    // Kind 0: the colour; kind 1: the gradient `geometry` describes; other
    // kinds Qt::NoBrush.
    QBrush CreateBrush(const CGradientGeometry& geometry) const;
    // Kind 0 its colour, kind 1 the first stop's colour; other kinds Qt::NoBrush.
    QBrush CreateSolidBrush() const;

    // The description `plexa --info` prints, as one object: kind, colour,
    // stops, angle.
    void DescribeInfo(CIndentedJsonWriter& out) const;
    // "#AARRGGBB"
    static QString FormatArgb(quint32 argb);
    // FormatArgb's text in a buffer of its own, for writers that need no
    // QString.
    class CArgbText
    {
    public:
        explicit CArgbText(quint32 argb);
        std::string_view View() const { return {m_text, sizeof m_text}; }

    private:
        char m_text[9];
    };

    // The stop list of step 3 of the gradient algorithm: explicit ends at 0 and 1.
    CGradPointArray NormalizedStops() const;
    // The page script's fill style: kind 0 its colour, kind 1 the gradient
    // `geometry` describes, other kinds nothing.
    void EmitHtmlFill(CHtmlGenContext& writer, const CGradientGeometry& geometry) const;
    void EmitHtmlFill(CHtmlGenContext& writer, const QRectF& frame, float itemRotation) const;
    // Kind 0 only: the page's fill style for the colour.
    void EmitHtmlSolidFill(CHtmlGenContext& writer) const;
    // A gradient's stop list goes into the page's table once (kind 1 only).
    void RegisterHtmlGradient(CHtmlGenContext& writer) const;
    // Index of this gradient's stop list in the page's table, or -1.
    int HtmlGradientIndex(const CHtmlGenContext& writer) const;
    // NormalizedStops spread over the three-fold line of the built gradient:
    // positions mapped into [1/3, 2/3] with flat ends at 0 and 1.
    CGradPointArray LengthenedStops() const;
    // The gradient line (before lengthening) in the item's unrotated frame.
    void GradientLine(const QRectF& frame, float itemRotation, QPointF& start, QPointF& end) const;
};
