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
    PolygonItem = 122000,
    ImageItem = 130000,
    BitmapItem = 131000,
    InsetItem = 132000,
};
} // namespace CCTypeId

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
