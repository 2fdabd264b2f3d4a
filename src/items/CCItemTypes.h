#pragma once

#include "items/CCItemFwd.h"

#include <QString>
#include <QtGlobal>
#include <memory>

// Type ids written in front of every item record.
namespace CCTypeId {
enum : int {
    RectItemBase = 100000,
    RectItem = 101000,
    RoundRectItem = 101100,
    RectLineItemBase = 102000,
    RegularNGonItem = 102200,
    EllipseItem = 102300,
    TriangleItem = 102400,
    SectorItem = 102500,
    SectorBalloonItem = 102510,
    RectBalloonItem = 102600,
    StarShapeItem = 102700,
    CurvedStarShapeItem = 102710,
    ExplosionShapeItem = 102720,
    BlockArrowItem = 102800,
    TrapezoidItem = 102900,
    RhombusItem = 100103000,
    GridItem = 103000,
    TextItem = 110000,
    LineItemBase = 120000,
    LineItem = 121000,
    ConnectorItem = 121100,
    PolygonItem = 122000,
    ImageItem = 130000,
    BitmapItem = 131000,
    InsetItem = 132000,
};
} // namespace CCTypeId

// Placement tools of the item palette: each makes an item of one type, which
// InitForTool configures for the tool. Select and RangeSelect are the two
// palette entries that place nothing.
namespace CCTool {
enum : int {
    RangeSelect = -2,
    Select = -1,
    Text = 0,
    Rect = 1,
    RoundRect = 2,
    Trapezoid = 3,
    Rhombus = 4,
    IsoscelesTriangle = 5,     // regular polygon of 3 corners
    Triangle = 6,
    Pentagon = 7,              // regular polygons of 5 to 12 corners
    Hexagon = 8,
    Heptagon = 9,
    Octagon = 10,
    Nonagon = 11,
    Decagon = 12,
    Hendecagon = 13,
    Dodecagon = 14,
    FreePolygon = 15,
    Ellipse = 16,
    Sector = 17,
    EllipseBalloon = 18,
    RectBalloon = 19,
    Star = 20,
    CurvedStar = 21,
    Explosion = 22,
    ArrowRight = 23,           // block arrows: horizontal, then vertical,
    ArrowLeft = 24,            // each with the head at the end, at the
    ArrowLeftRight = 25,       // start, and at both ends
    ArrowDown = 26,
    ArrowUp = 27,
    ArrowUpDown = 28,
    Grid = 29,
    StraightLine = 30,
    Arrow = 31,
    DoubleArrow = 32,
    Arc = 33,
    Bezier = 34,
    Picture = 35,
    Project = 36,
    ElbowConnector = 37,
    Count = 38                 // placement tools are 0 to Count - 1
};
}

// Change kinds group edits into undo steps: a change of the same non-zero
// kind as the previous one continues its step. Property updates carry the
// kind of the panel control that sent them.
namespace CCChangeKind {
enum : int {
    NewStep = 0,               // gestures and one-shot commands: always a new step
    ContinueAny = 1,           // an item's answer that continues whatever step is open
    Rotation = 2,
    Scaling = 3,
    ArrowNudge = 4,
    WidthBox = 5,
    OutlineColor = 6,
    ColorDialogFirst = 7,      // the colour dialog's phases 1, 3 and 2
    ColorDialogThird = 8,
    ColorDialogSecond = 9,
    FontFace = 10,
    FontSize = 11,
    LineSpacing = 12,
    Typing = 13,
    DeletingCharacters = 14,
    ArrowheadWidth = 15,
    ArrowheadLength = 16,
    CanvasWidth = 17,
    CanvasHeight = 18,
    ImageOpacity = 19,
};
}

// Cursor numbers items answer: indexes into the canvas' cursor table.
namespace CCCursor {
enum : int {
    Arrow = 0,
    SizeWE = 1,                // 1-8: resize by direction, turning clockwise
    SizeNWSE = 2,
    SizeNS = 3,
    SizeNESW = 4,
    Move = 9,
    PlaceText = 10,
    PlaceShape = 11,
    PlaceRoundRect = 12,
    PlacePicture = 13,
    PlaceProject = 14,
    IBeam = 15,
    PlaceDefault = 16,
    ControlPoint = 17,         // shape control points and line segment handles
    LinePoint = 18,
};
}

// The eight handles around an item frame, clockwise from the left edge.
namespace CCFrameHandle {
enum : int {
    None = 0,
    Left = 1,
    TopLeft = 2,
    Top = 3,
    TopRight = 4,
    Right = 5,
    BottomRight = 6,
    Bottom = 7,
    BottomLeft = 8,
};
}

// Mouse-message key flags passed to item operations.
namespace CCKeys {
enum : int { RButton = 0x2, Shift = 0x4, Ctrl = 0x8 };
}

// Windows virtual-key codes of the keys items answer.
namespace CCVirtualKey {
enum : int {
    Back = 0x08, End = 0x23, Home = 0x24, Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28,
    Delete = 0x2E
};
}

// Item command ids handled by items.
namespace CCCommand {
enum : int {
    AdjustAspect = 32888,      // "縦横比を調整"
    ConvertToPolygon = 32891,  // "自由多角形に変換"
    OriginalSize = 32936,      // "元のサイズ"
    Coordinates = 32938,       // "座標"
};
}

// Context menus by resource id.
namespace CCMenu {
enum : int { Default = 360, LinePoints = 361, RectFramed = 388, Image = 389, Star = 396 };
}

// State of one frame of the canvas' drawing pass, handed to every item's Draw.
struct CCDrawContext
{
    double zoom = 100.0;                   // percent
    QPainter* measuring = nullptr;         // shared measuring graphics (text layout)
    bool multipleSelected = false;
    bool fastDraw = false;                 // quick drawing while zooming with the wheel
    bool* fastDrawDegraded = nullptr;      // set by an item that drew with less quality
    bool selected = false;
    bool selectedInSeries = false;         // selected during an open scaling or property series
    bool selectedWhilePlacing = false;
    std::shared_ptr<CHitTestResultItem> dragHit;  // the running handle drag of this item
    bool fullQuality = false;              // printing and export: no previews, no caches
    CNCacheMan* renderCache = nullptr;     // the document's image render cache, if any
};

// State for drawing selection frames and handles (window pixels).
struct CCHandleContext
{
    double zoom = 100.0;                   // percent
    bool multipleSelected = false;
    bool selected = true;
};

// A key as items see it: the Windows virtual-key code the canvas maps to,
// whether it is an auto-repeat, and the modifier keys at the time of the key.
struct CCKeyInput
{
    int vk = 0;
    bool repeat = false;
    bool ctrl = false;
    bool shift = false;
};

// Enable, check and text state an item gives a command's menu entry.
struct CCmdUI
{
    bool enabled = true;
    int check = 0;                         // 0 unchecked, 1 checked, 2 indeterminate
    bool textSet = false;
    QString text;

    void Enable(bool on) { enabled = on; }
    void SetCheck(int state) { check = state; }
    void SetText(const QString& value) { text = value; textSet = true; }
};
