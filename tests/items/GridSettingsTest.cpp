/*
 * Exercises grid snapping, the built-in preset list and the two ways presets are stored: as a
 * binary record through PresetsToBlob and PresetsFromBlob, and through a CProfile via SaveSwitch,
 * SaveSettings and Load. Most tests build a CGridSettings with one preset replaced and check SnapX
 * or SnapPoint against hand-computed lattice points. The blob tests write records field by field
 * with CArchive, so counts, the current index and damage can be set exactly.
 */
#include "../common/TestSupport.h"
#include "archive/CArchive.h"
#include "items/CGridSettings.h"
#include "platform/CProfile.h"

#include <gtest/gtest.h>

namespace {

// Puts `preset` in slot 0, the slot the snap cases rely on with the default current index; `on`
// and `alt` set the switch and the held-Alt flag, whose combination decides whether snapping
// happens.
CGridSettings WithPreset(CGridPreset preset, bool on = true, bool alt = false)
{
    CGridSettings grid;
    grid.presets[0] = preset;
    grid.gridOn = on;
    grid.altHeld = alt;
    return grid;
}

// In these presets the first field acts as the x interval and the third as the x origin.
struct SnapCase
{
    const char* name;
    CGridPreset preset;
    double in;
    double expected;
};

class GridSnapX : public testing::TestWithParam<SnapCase> {};

TEST_P(GridSnapX, SnapsToNearestLatticeLine)
{
    const SnapCase& c = GetParam();
    EXPECT_DOUBLE_EQ(WithPreset(c.preset).SnapX(c.in), c.expected) << c.name;
}

// With interval 8, 11.9/8 = 1.49 rounds to 1, giving 8; 12/8 = 1.5 rounds up to 16, and -12
// mirrors to -16. With origin 3 and interval 10, 9 gives (9 - 3)/10 = 0.6, so 3 + 10 = 13, while 7
// gives 0.4, so 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridSnapX,
    testing::Values(SnapCase{"below half", {8, 8, 0, 0}, 11.9, 8.0},
                    SnapCase{"half rounds up", {8, 8, 0, 0}, 12.0, 16.0},
                    SnapCase{"negative half rounds away from zero", {8, 8, 0, 0}, -12.0, -16.0},
                    SnapCase{"origin shifts lattice up", {10, 10, 3, 0}, 9.0, 13.0},
                    SnapCase{"origin shifts lattice down", {10, 10, 3, 0}, 7.0, 3.0},
                    SnapCase{"negative interval is the same lattice", {-8, 8, 0, 0}, 11.9, 8.0},
                    SnapCase{"zero interval does not snap", {0, 8, 0, 0}, 11.9, 11.9}));

// Snapping applies only when exactly one of gridOn and altHeld is set. The y interval is 0, so
// SnapPoint moves x from 13 to 16 (1.625 rounds to 2) and leaves y at 13.
TEST(GridSettings, AltInvertsTheSwitchAndAxesSnapIndependently)
{
    const CGridPreset preset{8, 0, 0, 0};
    EXPECT_DOUBLE_EQ(WithPreset(preset, true, true).SnapX(11.0), 11.0);
    EXPECT_DOUBLE_EQ(WithPreset(preset, false, false).SnapX(11.0), 11.0);
    EXPECT_DOUBLE_EQ(WithPreset(preset, false, true).SnapX(11.0), 8.0);
    const QPointF p = WithPreset(preset).SnapPoint(QPointF(13.0, 13.0));
    EXPECT_EQ(p, QPointF(16.0, 13.0));
}

TEST(GridSettings, CurrentPresetOutsideTheListMeansPresetZero)
{
    CGridSettings grid;
    // Index 1 gives interval 4, and 3/4 = 0.75 rounds to 1. Index 7 is past the five defaults, so
    // slot 0 with interval 8 is used and 3/8 = 0.375 rounds to 0.
    grid.currentPreset = 1;
    EXPECT_DOUBLE_EQ(grid.SnapX(3.0), 4.0);   // preset 2 = (4, 4)
    grid.currentPreset = 7;
    EXPECT_DOUBLE_EQ(grid.SnapX(3.0), 0.0);   // preset 1 = (8, 8)
}

TEST(GridSettings, DefaultsAreTwoCoarseAndThreeUnitPresets)
{
    const QVector<CGridPreset> d = CGridSettings::DefaultPresets();
    // Five is also the length a loaded list is padded or cut to.
    ASSERT_EQ(d.size(), 5);
    EXPECT_EQ(d[0], (CGridPreset{8, 8, 0, 0}));
    EXPECT_EQ(d[1], (CGridPreset{4, 4, 0, 0}));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(d[i], (CGridPreset{1, 1, 0, 0}));
}

TEST(GridSettings, StoredRecordLayout)
{
    CGridSettings grid;
    grid.presets = {{8, 8, 0, 0}};
    grid.currentPreset = 0;
    // Pins the exact bytes of a one-preset record, so any change to field order or width shows up
    // here.
    EXPECT_EQ(grid.PresetsToBlob(),
              plexa::test::Hex("DD 0000  00000000  01000000"
                               "  01 0000 00000041 00000041 00000000 00000000"));
}

QByteArray BlobWithPresets(int count, int current)
{
    // Preset i holds (i + 2, i + 3, 0.5, 0.25), so each loaded slot can be traced back to its
    // stored position.
    return plexa::test::StoreToBytes([&](CArchive& ar) {
        SerializeRecordHeader(ar, 0xDD, 0);
        ar.WriteInt(current);
        ar.WriteInt(count);
        for (int i = 0; i < count; ++i) {
            SerializeRecordHeader(ar, 0x01, 0);
            ar.WriteFloat(float(i + 2));
            ar.WriteFloat(float(i + 3));
            ar.WriteFloat(0.5f);
            ar.WriteFloat(0.25f);
        }
    });
}

TEST(GridSettings, LoadedListIsPaddedOrCutToFive)
{
    CGridSettings grid;
    // Slots 0 and 1 come from the record, slots 2 to 4 are padded with (1, 1, 0, 0), and the
    // stored index 1 is kept.
    ASSERT_TRUE(grid.PresetsFromBlob(BlobWithPresets(2, 1)));
    ASSERT_EQ(grid.presets.size(), 5);
    EXPECT_EQ(grid.presets[1], (CGridPreset{3, 4, 0.5f, 0.25f}));
    EXPECT_EQ(grid.presets[4], (CGridPreset{1, 1, 0, 0}));
    EXPECT_EQ(grid.currentPreset, 1);

    // Seven stored presets are cut to five, so slot 4 holds i = 4, that is (6, 7); the stored
    // index 6 is kept though it lies outside the list.
    ASSERT_TRUE(grid.PresetsFromBlob(BlobWithPresets(7, 6)));
    ASSERT_EQ(grid.presets.size(), 5);
    EXPECT_EQ(grid.presets[4], (CGridPreset{6, 7, 0.5f, 0.25f}));
    // Slot 0 is (2, 3, 0.5, 0.25): (3 - 0.5)/2 = 1.25 rounds to 1, giving 0.5 + 2 = 2.5.
    EXPECT_DOUBLE_EQ(grid.SnapX(3.0), 2.5);   // index 6 falls back to preset 0: (2, 3) from 0.5
}

TEST(GridSettings, DamagedRecordsLeaveThePresetsAlone)
{
    QByteArray truncated = BlobWithPresets(3, 0);
    // Cutting the last five bytes leaves the final preset's floats incomplete.
    truncated.chop(5);
    QByteArray hugeCount = BlobWithPresets(0, 0);
    // Overwrites the four bytes where this layout holds the count with a very large value.
    hugeCount.replace(7, 4, plexa::test::Hex("FFFFFF7F"));
    QByteArray wrongTag = BlobWithPresets(1, 0);
    // Changes the tag byte written as 0xDD, so the record reads as another kind.
    wrongTag[0] = char(0xDE);
    for (const QByteArray& blob : {truncated, hugeCount, wrongTag}) {
        CGridSettings grid;
        // A failed load must leave the defaults untouched, never a half-loaded list.
        EXPECT_FALSE(grid.PresetsFromBlob(blob));
        EXPECT_EQ(grid.presets, CGridSettings::DefaultPresets());
    }
}

TEST(GridSettings, SwitchAndPresetsTravelThroughTheProfile)
{
    CProfile profile;
    CGridSettings saved;
    saved.gridOn = false;
    saved.presets[2] = {5, 6, 1, 2};
    saved.currentPreset = 2;
    // SaveSwitch stores gridOn; SaveSettings stores the presets and the current index.
    saved.SaveSwitch(profile);
    saved.SaveSettings(profile);

    CGridSettings loaded;
    loaded.Load(profile);
    EXPECT_FALSE(loaded.gridOn);
    EXPECT_EQ(loaded.presets, saved.presets);
    EXPECT_EQ(loaded.currentPreset, 2);

    // A value that is not a valid record makes Load fall back to the default presets instead of
    // keeping those loaded before.
    profile.WriteBinary(QStringLiteral("Settings"), QStringLiteral("GridSettings"),
                        QByteArray("junk"));
    loaded.Load(profile);
    EXPECT_EQ(loaded.presets, CGridSettings::DefaultPresets());
    // Removes both values written here, so the profile keeps none of this test's data.
    profile.DeleteValue(QStringLiteral("Settings"), QStringLiteral("GridSettings"));
    profile.DeleteValue(QStringLiteral("Settings"), QStringLiteral("Grid"));
}

} // namespace
