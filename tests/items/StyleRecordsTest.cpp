/*
 * Tests for the style records (colour specs, closed-shape, line and image properties): each is
 * written and read through the same Serialize or SerializeProperty call on a CArchive, and exact
 * byte strings fix the layout. Older version-0 records must still load, and headers with a newer
 * version or the wrong tag must be refused. Further tests cover the pens and gradient brushes
 * built from these properties, property updates selected by a field mask, and defaults stored in
 * the profile's Settings section. The stored-style test clears those profile entries before and
 * after, so it leaves no defaults behind for other tests.
 */
#include "TestSupport.h"
#include "archive/CArchive.h"
#include "items/CCClosedShapeProperty.h"
#include "items/CCColorSpec.h"
#include "items/CCImageProperty.h"
#include "items/CCLineProperty.h"
#include "items/CCRectItem.h"
#include "items/CIPUP.h"
#include "model/CCItemFactory.h"
#include "platform/CProfile.h"

#include <QLinearGradient>
#include <gtest/gtest.h>
#include <limits>

using plexa::test::Hex;
using plexa::test::LoadFromBytes;
using plexa::test::StoreToBytes;

namespace {

const QString kSettings = QStringLiteral("Settings");

// Takes the property by value because SerializeProperty is one read/write routine and is not
// called on a const object here; the copy is stored and then dropped.
template <typename T>
QByteArray StoreProperty(T value)
{
    return StoreToBytes([&](CArchive& ar) { value.SerializeProperty(ar); });
}

// Builds a linear-gradient spec from raw stops, with no sorting or completion; completion happens
// only later, in GradientGeometry and CreateBrush.
CCColorSpec Gradient(std::initializer_list<CCColorSpec::CGradPoint> stops, float angle)
{
    CCColorSpec spec;
    spec.kind = CCColorSpec::LinearGradient;
    spec.points = stops;
    spec.angle = angle;
    return spec;
}

// Removes all three profile keys that SaveAsDefaults, SaveLineDefaults and SaveArrowDefaults
// write, so earlier runs cannot leak stored styles into StoredDefaults or into the item factory.
void ClearStoredStyles()
{
    CProfile profile;
    for (const char* entry : {"DefaultClosedShapeProperties", "DefaultLineProperties",
                              "DefaultArrowProperties"})
        profile.DeleteValue(kSettings, QString::fromLatin1(entry));
}

} // namespace

TEST(ColorSpec, RecordsOfEveryKindRoundTrip)
{
    struct Case
    {
        CCColorSpec spec;
        QByteArray bytes;
    };
    // An unrecognised kind is kept as is: only its kind is written and read back, and it paints
    // with no brush.
    CCColorSpec unknown;
    unknown.kind = 5;
    const Case cases[] = {
        {CCColorSpec::SolidColor(0x80FF0000u), Hex("7A 0000 00000000 0000FF80")},
        {Gradient({{0.0f, 0xFF0000FFu}, {1.0f, 0xFFFF0000u}}, 4500.0f),
         Hex("7A 0000 01000000 02000000 00000000 FF0000FF 0000803F 0000FFFF 00A08C45")},
        {unknown, Hex("7A 0000 05000000")},
    };
    // Each case checks the exact bytes written, then reads them back into a fresh spec and
    // compares it with the original.
    for (const Case& c : cases) {
        CCColorSpec spec = c.spec;
        const QByteArray bytes = StoreToBytes([&](CArchive& ar) { spec.Serialize(ar); });
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex());
        CCColorSpec read;
        EXPECT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
        EXPECT_EQ(read, c.spec);
    }
    EXPECT_EQ(unknown.CreateBrush(QRectF(0, 0, 10, 10), 0).style(), Qt::NoBrush);
    EXPECT_EQ(unknown.CreateSolidBrush().style(), Qt::NoBrush);
}

// The two stops are completed with end stops at 0 and 1 that repeat the nearest colour. Each
// position p is then squeezed into the middle third as 1/3 + p/3, so 0.25 becomes about 0.4167.
// The outer thirds hold the end colours, which gives six stops in all.
TEST(ColorSpec, GradientStopsAreCompletedAndLengthenedThreeFold)
{
    const CCColorSpec spec = Gradient({{0.25f, 0xFFFF0000u}, {0.75f, 0xFF0000FFu}}, 0.0f);
    const QBrush brush = spec.CreateBrush(QRectF(0, 0, 300, 100), 0.0f);
    const CCColorSpec::CGradientGeometry geometry = spec.GradientGeometry(QRectF(0, 0, 300, 100), 0.0f);

    const float positions[] = {0.0f, 1.0f / 3, 0.25f / 3 + 1.0f / 3, 0.75f / 3 + 1.0f / 3,
                               2.0f / 3, 1.0f};
    const CCColorSpec::CGradPointArray& stops = geometry.stops;
    ASSERT_EQ(stops.size(), 6);
    const quint32 colors[] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(stops[i].position, positions[i], 1e-6) << i;
        EXPECT_EQ(stops[i].color, colors[i]) << i;
    }
    // The line spans the frame along x, lengthened by one span on each side.
    EXPECT_EQ(geometry.start, QPointF(-300, 0));
    EXPECT_EQ(geometry.end, QPointF(600, 0));
    const auto* gradient = static_cast<const QLinearGradient*>(brush.gradient());
    ASSERT_NE(gradient, nullptr);
    // The brush repeats beyond the line's ends, while the padded outer thirds keep the frame
    // itself filled with the end colours.
    EXPECT_EQ(gradient->spread(), QGradient::RepeatSpread);
    EXPECT_EQ(gradient->stops().size(), 6);
}

TEST(ColorSpec, GradientDirectionIsMeasuredOnTheCanvas)
{
    // Angles are in hundredths of a degree, so 9000 is 90 degrees, which points down the frame.
    const CCColorSpec spec = Gradient({{0.0f, 0xFF000000u}, {1.0f, 0xFFFFFFFFu}}, 9000.0f);
    const QRectF frame(0, 0, 200, 100);
    QPointF start, end;

    // Unrotated item: the gradient runs from the top edge to the bottom edge.
    spec.GradientLine(frame, 0.0f, start, end);
    // A vertical line keeps one x and spans the frame's full height of 100.
    EXPECT_NEAR(start.x(), end.x(), 1e-9);
    EXPECT_NEAR(start.y(), 0.0, 1e-9);
    EXPECT_NEAR(end.y(), 100.0, 1e-9);

    // An item turned by 90 degrees paints under that rotation: in its own frame
    // the gradient runs along x, across the full width.
    spec.GradientLine(frame, 9000.0f, start, end);
    EXPECT_NEAR(start.y(), end.y(), 1e-9);
    EXPECT_NEAR(start.x(), 0.0, 1e-9);
    EXPECT_NEAR(end.x(), 200.0, 1e-9);
}

// The first three bytes give the record's tag and its version, 1. Reading them back and storing
// again must reproduce every byte, which covers fields the test does not compare one by one.
TEST(ClosedShapeProperty, RoundTripsAndReadsVersionZero)
{
    CCClosedShapeProperty property;
    property.lineOn = false;
    property.lineWidth = 3.5f;
    property.dash = 6;
    property.lineColor = 0xFF00FF00u;
    property.roundJoins = false;
    property.fillOn = true;
    property.fill = Gradient({{0.5f, 0x12345678u}}, -3000.0f);
    const QByteArray bytes = StoreProperty(property);
    EXPECT_EQ(bytes.left(3), Hex("18 0100"));
    CCClosedShapeProperty read;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { read.SerializeProperty(ar); }));
    EXPECT_EQ(StoreProperty(read), bytes);

    // Version 0 keeps a plain colour where the colour record now stands.
    CCClosedShapeProperty old;
    // The target starts with a gradient holding one stop, so the check below proves that reading a
    // version-0 record replaces the whole spec, points included, rather than only its kind and
    // colour.
    old.fill = Gradient({{0.0f, 1u}}, 1.0f);
    ASSERT_TRUE(LoadFromBytes(Hex("18 0000 01 00000040 02000000 FF000000 01 01 0000FF80"),
                              [&](CArchive& ar) { old.SerializeProperty(ar); }));
    EXPECT_EQ(old.lineWidth, 2.0f);
    EXPECT_EQ(old.dash, 2);
    EXPECT_TRUE(old.fillOn);
    EXPECT_EQ(old.fill, CCColorSpec::SolidColor(0x80FF0000u));
    EXPECT_TRUE(old.fill.points.isEmpty());
}

TEST(LineProperty, RoundTripsAndMapsVersionZeroArrowCodes)
{
    // Fields left untouched keep their built-in values; storing the read copy again must give the
    // same bytes.
    CCLineProperty property;
    property.width = 5.0f;
    property.dash = 3;
    property.startArrow = true;
    property.arrowKind = 2;
    property.arrowWidth = 7.0f;
    const QByteArray bytes = StoreProperty(property);
    CCLineProperty read;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { read.SerializeProperty(ar); }));
    EXPECT_EQ(StoreProperty(read), bytes);

    struct Case
    {
        qint32 start, end;
        bool startArrow, endArrow;
        int kind;
    };
    // Codes outside 0-3 name no arrowhead: that end has none (and the
    // lowest int once overflowed computing its kind).
    const Case cases[] = {{3, 0, true, false, 2}, {0, 2, false, true, 1}, {1, 3, true, true, 2},
                          {0, 0, false, false, 0}, {std::numeric_limits<qint32>::min(), 2, false, true, 1},
                          {3, std::numeric_limits<qint32>::max(), true, false, 2}, {-1, 4, false, false, 0}};
    for (const Case& c : cases) {
        // Each version-0 record is built with the two arrow codes spliced in as raw native-order
        // 32-bit integers between fixed bytes.
        const QByteArray v0 = Hex("28 0000 00000040 00000000 000000FF 01")
            + QByteArray(reinterpret_cast<const char*>(&c.start), 4)
            + QByteArray(reinterpret_cast<const char*>(&c.end), 4) + Hex("00008040 0000C040");
        CCLineProperty old;
        ASSERT_TRUE(LoadFromBytes(v0, [&](CArchive& ar) { old.SerializeProperty(ar); }));
        EXPECT_EQ(old.startArrow, c.startArrow) << c.start << "," << c.end;
        EXPECT_EQ(old.endArrow, c.endArrow) << c.start << "," << c.end;
        EXPECT_EQ(old.arrowKind, c.kind) << c.start << "," << c.end;
    }
}

TEST(ImageProperty, RoundTrips)
{
    CCImageProperty property;
    property.opacity = 42.5f;
    property.flipVertical = true;
    const QByteArray bytes = StoreProperty(property);
    // The opacity is kept in percent, from 0 to 100.
    EXPECT_EQ(bytes, Hex("29 0000 00002A42 00 01"));
    CCImageProperty read;
    ASSERT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { read.SerializeProperty(ar); }));
    EXPECT_EQ(read.opacity, 42.5f);
    EXPECT_TRUE(read.flipVertical);
}

TEST(StyleRecords, NewerVersionsAndWrongTagsAreRefused)
{
    CCClosedShapeProperty closed;
    CCLineProperty line;
    CCImageProperty image;
    CCColorSpec spec;
    // Each header below keeps a valid tag but carries a version newer than the one that type
    // writes. The last header has a tag that is not the colour spec's, and each load is expected
    // to fail.
    EXPECT_FALSE(LoadFromBytes(Hex("18 0200"), [&](CArchive& ar) { closed.SerializeProperty(ar); }));
    EXPECT_FALSE(LoadFromBytes(Hex("28 0200"), [&](CArchive& ar) { line.SerializeProperty(ar); }));
    EXPECT_FALSE(LoadFromBytes(Hex("29 0100"), [&](CArchive& ar) { image.SerializeProperty(ar); }));
    EXPECT_FALSE(LoadFromBytes(Hex("7B 0000"), [&](CArchive& ar) { spec.Serialize(ar); }));
}

TEST(StylePens, FollowWidthDashAndJoins)
{
    CCClosedShapeProperty property;
    property.lineWidth = 3.0f;
    property.dash = 4;
    property.roundJoins = false;
    // With roundJoins off, the pen uses mitre joins at a mitre limit of 30.
    const QPen pen = property.CreatePen();
    EXPECT_EQ(pen.widthF(), 3.0);
    // Qt, like the dash table, counts pattern lengths in pen widths: 12, 9, 3, 9 pixels.
    EXPECT_EQ(pen.dashPattern(), (QVector<qreal>{4, 3, 1, 3}));
    EXPECT_EQ(pen.joinStyle(), Qt::MiterJoin);
    EXPECT_EQ(pen.miterLimit(), 30.0);

    CCLineProperty line;
    // A default line property gives a solid pen with round joins.
    EXPECT_EQ(line.CreatePen().style(), Qt::SolidLine);
    EXPECT_EQ(line.CreatePen().joinStyle(), Qt::RoundJoin);
}

TEST(PropertyUpdates, EachBitSetsOnlyItsField)
{
    CIPUP_ClosedShapeBase update;
    update.lineOn = false;
    update.lineWidth = 9.0f;
    update.dash = 5;
    update.lineColor = 0xFF123456u;
    update.roundJoins = false;
    update.fillOn = true;
    update.fill = CCColorSpec::SolidColor(0xFFABCDEFu);

    // Walks the seven bits 0x01 to 0x40 one at a time, from lineOn to fill. Each bit must change
    // exactly the field that the matching bit in the changed mask stands for, and a non-null
    // result is expected whenever a field was applied.
    for (int bit = 0x01; bit <= 0x40; bit <<= 1) {
        CCClosedShapeProperty property;
        const CCClosedShapeProperty before = property;
        update.fieldMask = bit;
        EXPECT_NE(property.ApplyPropertyUpdate(update), nullptr);
        const int changed = (property.lineOn != before.lineOn ? 0x01 : 0)
            | (property.lineWidth != before.lineWidth ? 0x02 : 0)
            | (property.dash != before.dash ? 0x04 : 0)
            | (property.lineColor != before.lineColor ? 0x08 : 0)
            | (property.roundJoins != before.roundJoins ? 0x10 : 0)
            | (property.fillOn != before.fillOn ? 0x20 : 0)
            | (!(property.fill == before.fill) ? 0x40 : 0);
        EXPECT_EQ(changed, bit);
    }

    CCClosedShapeProperty property;
    update.fieldMask = 0;
    // An empty mask, or an update meant for lines, changes nothing, and a null result reports
    // that.
    EXPECT_EQ(property.ApplyPropertyUpdate(update), nullptr);
    CIPUP_LineBase other;
    other.fieldMask = 0x1FF;
    EXPECT_EQ(property.ApplyPropertyUpdate(other), nullptr);

    CCLineProperty line;
    other.fieldMask = CIPUP_LineBase::ArrowLength;
    other.arrowLength = 11.0f;
    EXPECT_NE(line.ApplyPropertyUpdate(other), nullptr);
    EXPECT_EQ(line.arrowLength, 11.0f);
    // Only the masked field changes; the width keeps its default of 2.
    EXPECT_EQ(line.width, 2.0f);

    CCImageProperty image;
    CIPUP_Image slider;
    slider.fieldMask = CIPUP_Image::SliderStart;
    EXPECT_NE(image.ApplyPropertyUpdate(slider), nullptr);
    // A slider-start update alone leaves the opacity at its default of 100.
    EXPECT_EQ(image.opacity, 100.0f);
}

TEST(StoredStyles, OmittedFieldsKeepTheBuiltInValues)
{
    ClearStoredStyles();
    CProfile profile;
    CCClosedShapeProperty saved;
    saved.lineOn = false;
    saved.lineWidth = 8.0f;   // not stored while the line is off
    saved.dash = 3;
    saved.fillOn = true;
    saved.fill = CCColorSpec::SolidColor(0xFF00FF00u);
    // Fields that have no effect while the line is off (width and dash) are left out of the stored
    // value, so on loading they keep the built-in defaults, 2 and 0.
    saved.SaveAsDefaults(profile);
    EXPECT_EQ(profile.GetBinary(kSettings, QStringLiteral("DefaultClosedShapeProperties")),
              Hex("98 0000 00 01 7A 0000 00000000 00FF00FF"));

    const CCClosedShapeProperty loaded = CCClosedShapeProperty::StoredDefaults(profile);
    EXPECT_FALSE(loaded.lineOn);
    EXPECT_EQ(loaded.lineWidth, 2.0f);
    EXPECT_EQ(loaded.dash, 0);
    EXPECT_TRUE(loaded.fillOn);
    EXPECT_EQ(loaded.fill, saved.fill);

    CCLineProperty line;
    line.dash = 2;
    line.width = 4.0f;
    line.color = 0xFF0000FFu;
    line.arrowKind = 1;
    line.arrowLength = 9.0f;
    // Line and arrow defaults go to separate profile keys, so the line key holds only dash, width,
    // a flag and colour, and the arrow kind and length come back from the other key.
    line.SaveLineDefaults(profile);
    line.SaveArrowDefaults(profile);
    EXPECT_EQ(profile.GetBinary(kSettings, QStringLiteral("DefaultLineProperties")),
              Hex("32 0000 02000000 00008040 01 FF0000FF"));
    const CCLineProperty lineLoaded = CCLineProperty::StoredDefaults(profile);
    EXPECT_EQ(lineLoaded.dash, 2);
    EXPECT_EQ(lineLoaded.width, 4.0f);
    EXPECT_EQ(lineLoaded.arrowKind, 1);
    EXPECT_EQ(lineLoaded.arrowLength, 9.0f);
    EXPECT_FALSE(lineLoaded.startArrow);

    // New items from the factory take the stored style.
    const auto rect = KindCast<CCRectItem>(CCItemFactory::CreateItem(CCTypeId::RectItem));
    ASSERT_NE(rect, nullptr);
    EXPECT_FALSE(rect->lineOn);
    EXPECT_TRUE(rect->fillOn);

    // A damaged value is ignored silently.
    profile.WriteBinary(kSettings, QStringLiteral("DefaultClosedShapeProperties"), Hex("98 0000 01"));
    EXPECT_TRUE(CCClosedShapeProperty::StoredDefaults(profile).lineOn);
    ClearStoredStyles();
}
