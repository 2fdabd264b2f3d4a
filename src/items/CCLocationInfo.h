#pragma once

// The numbers an item's coordinate dialog shows and takes back ("座標"). The
// item fills the record from its geometry, the user interface lets the user
// edit it, and the item turns the confirmed record into its new geometry.
// Only the fields of `kind` are used; the others stay at their defaults so
// that two records of the same item compare equal unless something changed.
struct CCLocationInfo
{
    // Which dialog layout the item asks for.
    enum class Kind {
        Rect,           // position and size only
        RoundRect,      // + corner radius
        Triangle,       // + apex distance from the left edge
        Sector,         // + start and end angle
        BlockArrow,     // + head length and shaft half width
        SectorBalloon,  // + tail root direction, root half width, tip
        RectBalloon,    // + corner radius and the tail of SectorBalloon
        Grid,           // + columns and rows
        Image,          // + the picture's own size (read only)
    };
    Kind kind = Kind::Rect;

    // Unrotated frame, canvas pixels.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float radius = 0.0f;          // corner radius, canvas pixels
    float apex = 0.0f;            // triangle apex, pixels from the frame's left edge
    float startAngle = 0.0f;      // sector, hundredths of a degree in [-18000, 18000]
    float endAngle = 0.0f;
    float headLength = 0.0f;      // block arrow head along the arrow, canvas pixels
    float shaftWidth = 0.0f;      // shaft half width (axis to edge), canvas pixels
    bool arrowVertical = false;   // the arrow runs up or down
    bool arrowDoubleHeaded = false;
    float rootAngle = 0.0f;       // tail direction, hundredths of a degree, folded
    float rootWidth = 0.0f;       // tail half width, hundredths of a degree
    float tipX = 0.0f;            // tail tip, unrotated canvas pixels
    float tipY = 0.0f;
    int columns = 0;              // grid counts
    int rows = 0;
    float sourceWidth = 0.0f;     // image: the picture's own pixel size
    float sourceHeight = 0.0f;

    bool operator==(const CCLocationInfo&) const = default;
};

// Shows the coordinate dialog of `info.kind` filled with `info`. Answers
// true when the user confirmed it, with the confirmed values written back;
// false (and `info` untouched) on cancel.
class CCLocationEditor
{
public:
    virtual ~CCLocationEditor() = default;
    virtual bool EditLocation(CCLocationInfo& info) = 0;
};
