#pragma once

#include "items/CCColorSpec.h"
#include "items/CCKind.h"

#include <QString>
#include <QStringView>

// Property-update records: a property panel builds one for every control
// change and the canvas applies it to the selection (or the canvas) inside an
// undoable change. A value is applied only when its bit is set in fieldMask.
// Receivers check the record's kind with KindCast before reading it.
class CIPUP
{
public:
    virtual ~CIPUP() = default;

    PLEXA_RECORD_ROOT(CIPUP)

    int changeKind = 0;         // change kind of the undo step
    bool continuing = false;    // keep the change open after this update
    bool refreshPanel = true;   // let the property view reload when the change closes
    bool onlySetKind = false;   // carries nothing; only sets the current change kind
};

class CIPUP_Canvas : public CIPUP
{
public:
    enum : int { Width = 0x1, Height = 0x2, Background = 0x4 };

    PLEXA_RECORD_NAME(CIPUP_Canvas, CIPUP)

    int fieldMask = 0;
    int width = 0;
    int height = 0;
    CCColorSpec background;
};

class CIPUP_ClosedShapeBase : public CIPUP
{
public:
    enum : int {
        LineOn = 0x01, LineWidth = 0x02, Dash = 0x04, LineColor = 0x08,
        RoundJoins = 0x10, FillOn = 0x20, Fill = 0x40
    };

    PLEXA_RECORD_NAME(CIPUP_ClosedShapeBase, CIPUP)

    int fieldMask = 0;
    bool lineOn = true;
    float lineWidth = 2.0f;
    int dash = 0;
    quint32 lineColor = 0xFF000000u;
    bool roundJoins = true;
    bool fillOn = false;
    CCColorSpec fill;
};

class CIPUP_LineBase : public CIPUP
{
public:
    enum : int {
        Width = 0x001, Dash = 0x002, Color = 0x004, RoundJoins = 0x008, StartArrow = 0x010,
        EndArrow = 0x020, ArrowKind = 0x040, ArrowWidth = 0x080, ArrowLength = 0x100
    };

    PLEXA_RECORD_NAME(CIPUP_LineBase, CIPUP)

    int fieldMask = 0;
    float width = 2.0f;
    int dash = 0;
    quint32 color = 0xFF000000u;
    bool roundJoins = true;
    bool startArrow = false;
    bool endArrow = false;
    int arrowKind = 0;
    float arrowWidth = 4.0f;
    float arrowLength = 6.0f;
};

class CIPUP_TextItem : public CIPUP
{
public:
    enum : int {
        FontFace = 0x1, FontSize = 0x2, TextColor = 0x4, Bold = 0x8, Italic = 0x10,
        Underline = 0x20, StrikeOut = 0x40, Alignment = 0x80, LineSpacing = 0x100,
        FontSizeFactor = 0x200, LineSpacingFactor = 0x400, Quality = 0x800,
        VerticalAlignment = 0x1000, LabelMargin = 0x2000,   // labels only
        RunBits = 0x27F,                               // applied to characters
        ItemBits = Alignment | LineSpacing | LineSpacingFactor | Quality,
        LabelBits = VerticalAlignment | LabelMargin
    };

    PLEXA_RECORD_NAME(CIPUP_TextItem, CIPUP)

    int fieldMask = 0;
    QString fontFace;
    float fontSize = 0.0f;        // hundredths of a pixel
    CCColorSpec textColor;
    bool flag = false;            // bold / italic / underline / strike-out, by the bit set
    int alignment = 0;
    float lineSpacing = 140.0f;   // percent of the font size
    float fontSizeFactor = 1.0f;
    float lineSpacingFactor = 1.0f;
    int quality = 0;
    int verticalAlignment = 1;    // of a label: 0 top, 1 middle, 2 bottom
    float labelMargin = 4.0f;     // of a label: canvas pixels inside the item's frame
    bool wholeItem = false;       // run values go to every run even while editing
};

class CIPUP_Image : public CIPUP
{
public:
    enum : int { Opacity = 0x01, FlipHorizontal = 0x02, FlipVertical = 0x04,
                 SliderEnd = 0x4000, SliderStart = 0x8000 };

    PLEXA_RECORD_NAME(CIPUP_Image, CIPUP)

    int fieldMask = 0;
    float opacity = 100.0f;   // percent
    bool flipHorizontal = false;
    bool flipVertical = false;
};

// Answer of applying an update to an item: `changed` tells the canvas to
// redraw and keep the undo step.
class CUpdatePropertyResult
{
public:
    virtual ~CUpdatePropertyResult() = default;
    PLEXA_RECORD_ROOT(CUpdatePropertyResult)

    bool changed = true;
};

class CUpdatePropertyResult_Canvas : public CUpdatePropertyResult
{
public:
    PLEXA_RECORD_NAME(CUpdatePropertyResult_Canvas, CUpdatePropertyResult)

    bool repaint = false;
    bool sizeChanged = false;
};
