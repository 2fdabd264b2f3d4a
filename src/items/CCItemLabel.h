#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>

class CCItem;
class CHtmlGenContext;
class CIndentedJsonWriter;
class QPainter;
struct CCDrawContext;

// Where an item's label is laid out: `box` is the unrotated inner box in
// canvas pixels, turned by `degrees` (clockwise) about `pivot` with the item.
struct CCLabelFrame
{
    QRectF box;
    QPointF pivot;
    double degrees = 0.0;

    bool operator==(const CCLabelFrame&) const = default;
};

// Text an item holds inside itself (a shape's caption, a line's name). The
// item owns its label: a clone of the item gets a private copy, so a label is
// changed only through the item's own clone, as every other part of it.
// The text layer implements it (text/CCLabelText.h); items only place, draw
// and describe it.
class CCItemLabel
{
public:
    virtual ~CCItemLabel() = default;

    virtual std::shared_ptr<CCItemLabel> Clone() const = 0;
    // True when the label holds no character (it is then neither drawn nor
    // stored).
    virtual bool IsEmpty() const = 0;
    // True while a caret is shown in it (keys and typed text go to Body()).
    virtual bool IsEditing() const = 0;
    // The text, paragraphs joined by "\r\n".
    virtual QString GetText() const = 0;

    // Lays the label out in `frame`, wrapping it anew when the box's width
    // changed. Derived layout only: the text stays as it is.
    virtual void Place(const CCLabelFrame& frame) const = 0;
    // Canvas box of the text as last placed, turned with it.
    virtual QRectF Bounds() const = 0;
    // Paints the label as last placed, in canvas coordinates.
    virtual void Draw(QPainter& g, const CCDrawContext& ctx) const = 0;
    virtual void PrepareHtml(CHtmlGenContext& writer) const = 0;
    virtual void EmitHtml(CHtmlGenContext& writer) const = 0;
    // Adds the label's members to its item's `plexa --info` entry.
    virtual void DescribeInfo(CIndentedJsonWriter& out) const = 0;
    // Scales the font sizes and the margin with an item scaled by `factor`.
    virtual void Scale(double factor) = 0;

    // The text item that takes the keys, typed text, input method and
    // mouse while the label is being edited.
    virtual std::shared_ptr<CCItem> Body() const = 0;
};
