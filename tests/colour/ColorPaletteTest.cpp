/*
 * Tests the palette's byte form, its storage in a profile and its cell editing. PaletteOf builds
 * palettes of any size from distinct opaque colours, so tests can tell entries apart and reach the
 * kCells limit. Bytes from ToBlob must read back equal through FromBlob, and any other byte run is
 * refused. A profile value that FromBlob cannot read makes Load fall back to DefaultEntries, and
 * Save then leaves the other keys untouched. StoreAt and RemoveAt keep the entries packed with no
 * gaps.
 */
#include "colour/CColorPalette.h"
#include "platform/CProfile.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kPalette = QStringLiteral("Palette");

CColorPalette PaletteOf(int count)
{
    CColorPalette palette;
    // A default-built palette starts with the 14 built-in entries, so they are cleared before the
    // given number is added.
    palette.entries.clear();
    for (int i = 0; i < count; ++i)
        palette.entries.append(CCColorSpec::SolidColor(0xFF000000u | quint32(i)));
    return palette;
}

} // namespace

TEST(ColorPalette, RoundTripsAndRefusesBytesThatAreNotOneWholeRecord)
{
    CColorPalette palette;
    // The built-in palette has 14 entries; a gradient entry is added so the round trip also covers
    // stops and angle, not only solid colours.
    EXPECT_EQ(palette.entries.size(), 14);
    CCColorSpec gradient;
    gradient.kind = CCColorSpec::LinearGradient;
    gradient.points = {{0.0f, 0x80112233u}, {1.0f, 0xFF808080u}};
    gradient.angle = -4500.0f;
    palette.entries.append(gradient);
    const std::optional<CColorPalette> read = CColorPalette::FromBlob(palette.ToBlob());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, palette);

    // A count far beyond the bytes that follow is refused before anything is made.
    QByteArray huge = palette.ToBlob();
    // Only byte 3 changes, so the refusal comes from the count alone and not from any other
    // damage.
    huge[3] = char(0x7F);
    EXPECT_FALSE(CColorPalette::FromBlob(huge).has_value());
    // Twenty bytes end partway through the data, and the five zero bytes on the next line are
    // extra bytes past the last whole record; both are refused.
    EXPECT_FALSE(CColorPalette::FromBlob(palette.ToBlob().left(20)).has_value());
    EXPECT_FALSE(CColorPalette::FromBlob(palette.ToBlob() + QByteArray(5, '\0')).has_value());
    // kCells entries is the most a blob may hold, and one more is refused even though the bytes
    // are otherwise well formed.
    EXPECT_TRUE(CColorPalette::FromBlob(PaletteOf(CColorPalette::kCells).ToBlob()).has_value());
    EXPECT_FALSE(CColorPalette::FromBlob(PaletteOf(CColorPalette::kCells + 1).ToBlob()).has_value());
}

// Whatever is stored under "Palette", a value that is not one readable
// palette gives the built-in colours, and the other settings stay.
TEST(ColorPalette, BadStoredValuesFallBackToTheBuiltInPaletteAndKeepOtherSettings)
{
    CProfile profile;
    // The key is cleared before and after so that earlier runs leave nothing behind.
    profile.DeleteWholeKey();
    const QByteArray good = PaletteOf(3).ToBlob();
    const struct { const char* name; QVariant value; } cases[] = {
        {"truncated", good.left(good.size() - 2)},
        {"trailing bytes", QByteArray(good + QByteArray("\x01\x02\x03", 3))},
        {"more entries than cells", PaletteOf(CColorPalette::kCells + 1).ToBlob()},
        {"a string", QStringLiteral("FF0000")},
        {"a number", 12},
        {"two bytes", QByteArray("\x05\x00", 2)},
    };
    for (const auto& c : cases) {
        profile.WriteInt(QStringLiteral("XColorDialog"), QStringLiteral("X"), 123);
        profile.WriteString(kSettings, QStringLiteral("OpenHTMLFile"), QStringLiteral("1"));
        // Each case is written with the writer that matches its variant type, so the stored value
        // really is binary, an integer or a string.
        if (c.value.typeId() == QMetaType::QByteArray)
            profile.WriteBinary(kSettings, kPalette, c.value.toByteArray());
        else if (c.value.typeId() == QMetaType::Int)
            profile.WriteInt(kSettings, kPalette, c.value.toInt());
        else
            profile.WriteString(kSettings, kPalette, c.value.toString());

        // A one-entry palette before Load shows that Load replaced the entries with the defaults
        // rather than leaving them as they were.
        CColorPalette loaded = PaletteOf(1);
        loaded.Load(profile);
        EXPECT_EQ(loaded.entries, CColorPalette::DefaultEntries()) << c.name;
        // Storing the palette again replaces only its own value.
        loaded.Save(profile);
        // These two unrelated values, written before the palette in each pass, must survive Save.
        EXPECT_EQ(profile.GetInt(QStringLiteral("XColorDialog"), QStringLiteral("X"), 0), 123) << c.name;
        EXPECT_EQ(profile.GetString(kSettings, QStringLiteral("OpenHTMLFile")), QStringLiteral("1")) << c.name;
        CColorPalette reread = PaletteOf(1);
        reread.Load(profile);
        EXPECT_EQ(reread.entries, CColorPalette::DefaultEntries()) << c.name;
    }
    profile.DeleteWholeKey();
}

TEST(ColorPalette, StoringIntoAnEmptyCellAppendsAndRemovingMovesLaterEntriesUp)
{
    CColorPalette palette = PaletteOf(3);
    // Cell 10 is empty: the entry goes after the last one, leaving no hole.
    EXPECT_TRUE(palette.StoreAt(10, CCColorSpec::SolidColor(0xFFABCDEF)));
    ASSERT_EQ(palette.entries.size(), 4);
    EXPECT_EQ(palette.entries[3].color, 0xFFABCDEFu);
    // Cell 3 already holds this colour, so StoreAt reports false.
    EXPECT_FALSE(palette.StoreAt(3, CCColorSpec::SolidColor(0xFFABCDEF)));   // nothing changes
    EXPECT_TRUE(palette.StoreAt(0, CCColorSpec::SolidColor(0xFF111111)));
    EXPECT_EQ(palette.entries[0].color, 0xFF111111u);

    // Before this call the entries are 0xFF111111, 0xFF000001, 0xFF000002 and 0xFFABCDEF; removing
    // index 1 moves 0xFF000002 into index 1.
    EXPECT_TRUE(palette.RemoveAt(1));
    ASSERT_EQ(palette.entries.size(), 3);
    EXPECT_EQ(palette.entries[1].color, 0xFF000002u);
    // Only 3 entries are left, so index 3 is empty: RemoveAt fails and At returns null.
    EXPECT_FALSE(palette.RemoveAt(3));
    EXPECT_EQ(palette.At(3), nullptr);

    CColorPalette full = PaletteOf(CColorPalette::kCells);
    // A palette with all kCells cells filled has no empty cell, so storing fails and the size does
    // not change.
    EXPECT_FALSE(full.StoreAt(CColorPalette::kCells, CCColorSpec::SolidColor(0xFF123456)));
    EXPECT_EQ(full.entries.size(), CColorPalette::kCells);
}
