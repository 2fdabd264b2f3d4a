#pragma once

#include "htmlwriter/CHtmlFormat.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTransform>
#include <QVector>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class CHtmlImageStore;
class CHtmlOutputFile;

// Writes the script that paints a drawing on the page's canvas context `x`.
//
// The context remembers the canvas 2D state the script has set up so far
// (line width, join, dash, colours, alpha, text alignment, font), so an item
// can call the style emitters before every fill or stroke and the page still
// sets each style only when it changes. Page-wide tables (fonts, gradient stop
// lists, pictures, declared variables) let long values appear once.
//
// A block that needs a temporary canvas state is wrapped in SaveState() /
// RestoreState() (or a CHtmlSavedState guard): "x.restore()" throws away what
// the block set, and so does the context with its remembered state. A copy of
// the context shares the tables with the original and takes its own copy of
// the remembered state; WithCanvas() makes such a copy for an embedded drawing.
//
// The writer knows nothing of items: pictures are registered under the
// address of whatever owns them (an image key), gradients by their stops.
class CHtmlGenContext
{
public:
    // Identity of a picture's owner (the item drawing it); never dereferenced.
    using ImageKey = const void*;

    // `canvas`: the rectangle of the drawing being written, in its canvas
    // coordinates, when there is one.
    CHtmlGenContext(CHtmlOutputFile& writer, QString canvasId, std::optional<QRectF> canvas,
                    CHtmlImageStore* images = nullptr);

    CHtmlOutputFile& Writer() const { return *m_writer; }
    const QString& CanvasId() const { return m_canvasId; }
    const std::optional<QRectF>& CanvasRect() const { return m_canvas; }
    CHtmlImageStore* ImageStore() const { return m_images; }
    // A copy working on another canvas (an inset picture's embedded drawing).
    CHtmlGenContext WithCanvas(const QRectF& canvas) const;

    // ---- pre-pass registration --------------------------------------------
    // A gradient's stop list enters the gradient table.
    void RegisterGradient(const CHtmlColorStops& stops);
    void RegisterFont(const QString& cssFont);
    // Writes the owner's picture through the image store and remembers the
    // file name for it (empty when writing failed or there is no store).
    void RegisterImage(ImageKey owner, const QString& sourcePath, const QString& preferredName);
    void RequestTextHelper();
    bool TextHelperRequested() const;

    // ---- resource tables ----------------------------------------------------
    // The picture file names in name order (distinct, non-empty); their index
    // in this list is the I[n] the script uses.
    QStringList ImageFileNames() const;
    // True when a registered picture could not be written.
    bool HasFailedImages() const;
    // The file name registered for the owner; empty when none was written.
    QString ImageFileFor(ImageKey owner) const;
    // Index in the table f / g, or -1 when the value is not in the written table.
    int FontIndex(const QString& cssFont) const;
    int GradientIndex(const CHtmlColorStops& stops) const;

    // The tables in page order (images, fonts, gradients, text helper), each
    // only when it has entries. The indices of fonts and gradients are fixed
    // when their table is written; values registered later are written literally.
    void EmitResourceTables();
    void EmitImageTable();
    void EmitFontTable();
    void EmitGradientTable();
    void EmitTextHelper();
    // The helper function d(F,r,l,z,C) that lays out and draws rich text.
    static QStringView TextHelperScript();

    // ---- script --------------------------------------------------------------
    // Script text as it is (through the minifier).
    void Script(QStringView text);
    void Script(const QString& text) { Script(QStringView(text)); }

    // "x.save();" and a snapshot of the remembered state; RestoreState writes
    // "x.restore();" and returns to the snapshot. Calls must pair.
    void SaveState();
    void RestoreState();

    void BeginPath();
    void ClosePath();
    void Fill();
    void Stroke();

    // ---- cached style emitters (write only when the value changes) ----------
    void LineWidth(float width);
    // `join` is "round" or "miter". With `miterFlag` and a miter join the miter
    // limit is set to ten times `lineWidth`.
    void LineJoin(QStringView join, float lineWidth, bool miterFlag);
    void LineDash(const QVector<float>& lengths);
    void StrokeStyle(quint32 argb);
    void FillStyle(quint32 argb);
    // A linear gradient from start to end with `stops` (from the gradient
    // table when they are in it).
    void FillLinearGradient(const QPointF& start, const QPointF& end, const CHtmlColorStops& stops);
    void GlobalAlpha(float alpha);
    void TextAlign(QStringView align);
    void Font(const QString& cssFont);

    // ---- text ------------------------------------------------------------------
    // "x.fillText(text,x,y);" with prepared script expressions.
    void FillText(QStringView text, QStringView x, QStringView y);
    // w := x.measureText(s).width
    void Measure();
    // "var name=value;" the first time the page uses `name`, "name=value;" after.
    void Variable(QStringView name, QStringView value);

    // ---- paths and transforms -----------------------------------------------
    void MoveTo(const QPointF& p);
    void LineTo(const QPointF& p);
    void Rect(double x, double y, double w, double h);
    void Rect(const QRectF& r) { Rect(r.x(), r.y(), r.width(), r.height()); }
    void ArcTo(const QPointF& p1, const QPointF& p2, double radius);
    // "x.arc(cx,cy,r,start,end,ccw);" with angles in radians.
    void Arc(const QPointF& center, double radius, double startRadians, double endRadians,
             bool counterClockwise);
    void BezierCurveTo(const QPointF& c1, const QPointF& c2, const QPointF& p);
    void Transform(const QTransform& m);
    void Clip(bool evenOdd);
    // The owner's registered picture in `r`; nothing when no file was written.
    void DrawImage(ImageKey owner, const QRectF& r);
    // Inner lines of a grid of `columns` x `rows` cells over `r`.
    void GridLines(const QRectF& r, int columns, int rows);

private:
    // The canvas 2D state the script has set up; starts as a fresh context's.
    struct CState
    {
        float lineWidth = 1.0f;
        QString lineJoin = QStringLiteral("miter");
        float miterLimit = 10.0f;
        QVector<float> lineDash;
        QString strokeStyle = QStringLiteral("#000");
        QString fillStyle = QStringLiteral("#000");
        bool fillStyleValid = true;
        float globalAlpha = 1.0f;
        QString textAlign = QStringLiteral("start");
        QString font;
    };

    // Shared by a context and its copies.
    struct CShared
    {
        std::set<QString> declaredNames;
        // Value -> table index; -1 until the table is written.
        std::map<QString, int> fonts;
        std::map<QString, int> gradients;    // keyed by stop list text
        bool fontsWritten = false;
        bool gradientsWritten = false;
        std::map<ImageKey, QString> itemImages;
        std::map<QString, int> imageIndices; // file name -> I[n]
        bool imageIndicesDirty = false;
        bool imagesWritten = false;
        bool textHelper = false;
    };

    void Call(const QString& statement);
    void RefreshImageIndices() const;

    CHtmlOutputFile* m_writer;
    QString m_canvasId;
    std::optional<QRectF> m_canvas;
    CHtmlImageStore* m_images;
    std::shared_ptr<CShared> m_shared;
    CState m_state;
    std::vector<CState> m_saved;
    QString m_scratch;            // statement being built; reused to save allocations
};

// Wraps a block in SaveState() / RestoreState().
class CHtmlSavedState
{
public:
    explicit CHtmlSavedState(CHtmlGenContext& context) : m_context(context) { m_context.SaveState(); }
    ~CHtmlSavedState() { m_context.RestoreState(); }
    CHtmlSavedState(const CHtmlSavedState&) = delete;
    CHtmlSavedState& operator=(const CHtmlSavedState&) = delete;

private:
    CHtmlGenContext& m_context;
};
