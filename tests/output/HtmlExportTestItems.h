/*
 * Test items for the export tests that draw the same shapes on a QPainter and in the page script.
 * Each item registers what it needs in PrepareHtml, such as a gradient or an image source. It then
 * writes its drawing calls in EmitHtml, so the two passes must agree on what they use. A rectangle
 * item covers fill, outline, dash and rotation, and a picture item draws a file scaled into its
 * frame.
 */
#pragma once

// Items for the export tests that paint the same thing on a QPainter and in
// the page script, so a page and an image of one drawing can be compared.

#include "htmlwriter/CHtmlGenContext.h"
#include "items/CCRectItem.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <memory>

namespace plexa::test {

// A rectangle with fill (solid or gradient), outline (optionally dashed) and
// rotation about its centre.
class CExportRectItem : public CCRectItem
{
public:
    // Colours are ARGB values. An outline of 0 or a width of 0 means no outline.
    static std::shared_ptr<CExportRectItem> Make(const QRectF& frame, const CCColorSpec& fillSpec,
                                                 quint32 outline = 0, float outlineWidth = 0.0f,
                                                 float rotationDegrees = 0.0f, bool dashed = false)
    {
        auto item = std::make_shared<CExportRectItem>();
        item->SetFrame(frame);
        // A solid fill is drawn only if its alpha is nonzero, while any gradient fill is always
        // drawn.
        item->fillOn = fillSpec.kind == CCColorSpec::Solid ? qAlpha(fillSpec.color) != 0 : true;
        item->fill = fillSpec;
        item->lineOn = outline != 0 && outlineWidth > 0.0f;
        item->lineColor = outline;
        item->lineWidth = outlineWidth;
        // Rotation is stored in hundredths of a degree, so 30 degrees is kept as 3000 and divided
        // by 100 again in Rotation.
        item->rotation = rotationDegrees * 100.0f;
        item->dashed = dashed;
        return item;
    }

    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }

    // Rotates about the frame's centre by moving the centre to the origin, rotating, and moving it
    // back.
    QTransform Rotation() const
    {
        const QPointF c = GetCenter();
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(rotation / 100.0);
        t.translate(-c.x(), -c.y());
        return t;
    }

    void Draw(QPainter& g, const CCDrawContext&) const override
    {
        g.save();
        // Combined with the painter's current transform, not replacing it.
        g.setTransform(Rotation(), true);
        if (fillOn)
            g.fillRect(GetFrame(), fill.CreateBrush(GetFrame(), rotation));
        if (lineOn) {
            QPen pen(QColor::fromRgba(lineColor), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            if (dashed)
                pen.setDashPattern({4.0, 2.0});
            g.setPen(pen);
            g.setBrush(Qt::NoBrush);
            g.drawRect(GetFrame());
        }
        g.restore();
    }

    // Only the fill is registered, because outlines here are plain colours.
    void PrepareHtml(CHtmlGenContext& writer) const override
    {
        if (fillOn)
            fill.RegisterHtmlGradient(writer);
    }

    void EmitHtml(CHtmlGenContext& writer) const override
    {
        CHtmlSavedState saved(writer);
        writer.Transform(Rotation());
        writer.BeginPath();
        writer.Rect(GetFrame());
        writer.ClosePath();
        if (fillOn) {
            fill.EmitHtmlFill(writer, GetFrame(), rotation);
            writer.Fill();
        }
        if (lineOn) {
            writer.LineWidth(lineWidth);
            writer.LineJoin(u"miter", lineWidth, false);
            // A QPen dash pattern is measured in pen widths, so the script's dash lengths are
            // scaled by the line width to match 4 on and 2 off.
            writer.LineDash(dashed ? QVector<float>{4.0f * lineWidth, 2.0f * lineWidth} : QVector<float>{});
            writer.StrokeStyle(lineColor);
            writer.Stroke();
        }
    }

    bool dashed = false;
};

// A picture from a file, drawn scaled into its frame.
class CExportPictureItem : public CCRectItem
{
public:
    static std::shared_ptr<CExportPictureItem> Make(const QRectF& frame, const QString& source,
                                                    const QString& preferredName = QString())
    {
        auto item = std::make_shared<CExportPictureItem>();
        item->SetFrame(frame);
        item->fillOn = true;
        item->source = source;
        // Without a preferred name, the file name of the source path is used, so the tests' names
        // follow the source files.
        item->preferredName = preferredName.isEmpty() ? QFileInfo(source).fileName() : preferredName;
        return item;
    }

    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }

    void Draw(QPainter& g, const CCDrawContext&) const override
    {
        g.drawImage(GetFrame(), QImage(source));
    }
    // Registration happens before emission, so the writer can store the file and give it a name
    // before any draw call uses it.
    void PrepareHtml(CHtmlGenContext& writer) const override
    {
        writer.RegisterImage(this, source, preferredName);
    }
    // The item itself is the key, matching the pointer passed at registration.
    void EmitHtml(CHtmlGenContext& writer) const override { writer.DrawImage(this, GetFrame()); }

    QString source;
    QString preferredName;
};

} // namespace plexa::test
