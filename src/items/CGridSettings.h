#pragma once

#include <QByteArray>
#include <QPointF>
#include <QVector>

class CArchive;
class CProfile;

// One grid lattice: the spacing on each axis and where the lattice starts.
// An interval of 0 turns snapping off on that axis.
struct CGridPreset
{
    float intervalX = 1.0f;
    float intervalY = 1.0f;
    float originX = 0.0f;
    float originY = 0.0f;

    bool operator==(const CGridPreset&) const = default;
};

// The invisible grid new items, moved items and dragged handles snap to. The
// application owns one (Application()); the grid dialog edits it and the items
// read it while they are placed or dragged. Five presets exist; one is current.
class CGridSettings
{
public:
    static constexpr int kPresetCount = 5;

    bool gridOn = true;          // the "Grid" switch
    bool altHeld = false;        // Alt inverts the switch while it is down
    bool latticeShown = false;   // 表示 > グリッドを表示: the canvas draws the lattice
    QVector<CGridPreset> presets = DefaultPresets();
    int currentPreset = 0;       // an index outside the list means preset 0

    // The application's grid state.
    static CGridSettings& Application();

    // (8, 8, 0, 0), (4, 4, 0, 0), then (1, 1, 0, 0) three times.
    static QVector<CGridPreset> DefaultPresets();

    // Snapping applies when the switch is on and Alt is up, or off and Alt down.
    bool IsActive() const { return gridOn != altHeld; }
    const CGridPreset& CurrentPreset() const;

    // Single-axis snapping (the move drag) and both axes (placement and handle
    // drags). Values pass unchanged when snapping is inactive or the axis'
    // interval is 0. Rounding is half away from zero.
    double SnapX(double x) const;
    double SnapY(double y) const;
    QPointF SnapPoint(const QPointF& p) const;

    // "Grid" and "GridSettings" in the "Settings" section. An unreadable
    // "GridSettings" value leaves the default presets.
    void Load(const CProfile& profile);
    void SaveSwitch(CProfile& profile) const;
    // "GridShown" in the "Settings" section: whether the lattice is drawn.
    void SaveLatticeShown(CProfile& profile) const;
    void SaveSettings(CProfile& profile) const;

    // The "GridSettings" record: tag 0xDD, current preset, count, presets
    // (each tag 0x01). Loading pads the list to five with (1, 1, 0, 0) or cuts
    // it to five.
    void SerializePresets(CArchive& ar);
    QByteArray PresetsToBlob() const;
    bool PresetsFromBlob(const QByteArray& blob);
};
