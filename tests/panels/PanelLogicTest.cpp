// The property panels' logic that needs no widget: reading and limiting
// typed numbers, the spin and slider arithmetic, merging mixed values, the
// palette's table and layout, the font list order and the panel's shortcut
// table.

#include "panels/CFontComboBox.h"
#include "panels/CItemPalette.h"
#include "panels/CPanelNumbers.h"
#include "panels/CPanelValue.h"
#include "panels/CPropertyBaseDialog.h"
#include "items/CCItemTypes.h"
#include "model/CCItemFactory.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

using namespace CPanelNumbers;

namespace {

struct TextCase
{
    const char* text;
    double expected;
};

// TypedWidth must read the leading number of the text, cap it at 100 and floor it at 0, and never
// return an infinity or NaN.
TEST(PanelNumbers, TypedWidthsAreLimitedAndNeverInfinite)
{
    // Worked cases from the table: "250" and "1e309" both give 100. "-4", "-1e309", "nan" and
    // "inf" fall to 0. "12.5px" and "1.2.3" keep their leading number. "2e" reads as 2. "0x10" and
    // fullwidth digits read as nothing, so they give 0.
    const TextCase cases[] = {
        {"", 0},        {"abc", 0},    {"12", 12},      {"12.5px", 12.5}, {"  3.25", 3.25},
        {"-4", 0},      {"250", 100},  {"1e309", 100},  {"-1e309", 0},    {"nan", 0},
        {"inf", 0},     {"1e2", 100},  {"2e", 2},       {".5", 0.5},      {"1.2.3", 1.2},
        {"０８", 0},    {"0x10", 0},
    };
    for (const TextCase& c : cases) {
        const float v = TypedWidth(QString::fromUtf8(c.text));
        // "1e309" overflows a double to infinity, so this check catches a value that escapes the
        // limit as an infinity rather than as a wrong finite number.
        EXPECT_TRUE(std::isfinite(v)) << c.text;
        EXPECT_FLOAT_EQ(v, float(c.expected)) << c.text;
    }
}

TEST(PanelNumbers, OpacityFontSizeAndSpacingKeepTheirRanges)
{
    // Opacity keeps the same 0 to 100 range as the width: a negative number gives 0 and anything
    // over 100 gives 100.
    EXPECT_FLOAT_EQ(TypedOpacity(u"-3"), 0.0f);
    EXPECT_FLOAT_EQ(TypedOpacity(u"250"), 100.0f);
    EXPECT_FLOAT_EQ(TypedOpacity(u"40.5"), 40.5f);
    // Text size: hundredths, 0 (or nothing readable) meaning 20 pixels.
    EXPECT_FLOAT_EQ(TypedFontSize(u"0"), 2000.0f);
    EXPECT_FLOAT_EQ(TypedFontSize(u""), 2000.0f);
    EXPECT_FLOAT_EQ(TypedFontSize(u"-7"), 2000.0f);
    // 12.345 pixels is 1234.5 hundredths, and the expected 1235 shows that halves round up rather
    // than truncate.
    EXPECT_FLOAT_EQ(TypedFontSize(u"12.345"), 1235.0f);
    // An overflowing entry stops at the largest size, not at the 20-pixel fallback used for 0,
    // empty or negative text.
    EXPECT_FLOAT_EQ(TypedFontSize(u"1e309"), kMaxFontSize);
    // Line spacing is kept within 100 to 300: an overflow gives 300, 15 is raised to 100, and 150
    // passes unchanged.
    EXPECT_FLOAT_EQ(TypedLineSpacing(u"1e309"), 300.0f);
    EXPECT_FLOAT_EQ(TypedLineSpacing(u"15"), 100.0f);
    EXPECT_FLOAT_EQ(TypedLineSpacing(u"150"), 150.0f);
}

TEST(PanelNumbers, CanvasExtentsReadBaseTenIntegersWithinEightToFourThousand)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {{"5", 8}, {"99999", 4000}, {"640", 640}, {"640.9", 640}, {"", 8}, {"x", 8},
                 {"-100", 8}, {"1e309", 8}, {"99999999999999999999999999", 4000}, {"0800", 800}};
    for (const auto& c : cases)
        EXPECT_EQ(TypedCanvasExtent(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(PanelNumbers, SpinStepsMoveByQuartersWithinTheRange)
{
    const struct
    {
        const char* text;
        int step;
        float expected;
    } cases[] = {
        {"", 1, 2.0f},        // nothing in the box
        {"abc", -1, 2.0f},
        {"0", 1, 2.0f},       // no positive number
        {"0.25", -1, 0.25f},  // never below a quarter
        {"1.1", 1, 1.25f},
        {"1.1", -1, 0.75f},   // nearest quarter of 0.85
        {"2", 4, 3.0f},       // an accelerated step
        {"100", 1, 100.0f},
        {"1e309", -1, 99.75f},  // more than 100 counts as 100
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SpinWidth(QString::fromUtf8(c.text), c.step), c.expected) << c.text << " " << c.step;
}

TEST(PanelNumbers, SliderPositionsMapTheTopToOneHundredPercent)
{
    // Slider positions count down from the top: position 0 is 100 % and 6000 is 40 %, so each 100
    // positions is one percent. "250" is first limited to 100 and so maps to 0, and empty text
    // maps to the bottom end.
    EXPECT_EQ(SliderPositionForText(u"100"), 0);
    EXPECT_EQ(SliderPositionForText(u"40"), 6000);
    EXPECT_EQ(SliderPositionForText(u"250"), 0);
    EXPECT_EQ(SliderPositionForText(u""), kSliderRange);
    EXPECT_EQ(TextForSliderPosition(0), QStringLiteral("100.00"));
    EXPECT_EQ(TextForSliderPosition(6000), QStringLiteral("40.00"));
    // A position past the 0 % end still reads 0.00 rather than going negative.
    EXPECT_EQ(TextForSliderPosition(12345), QStringLiteral("0.00"));
    EXPECT_EQ(Format2(12), QStringLiteral("12.00"));
    // Format2 always shows two decimals, while Format0 rounds to a whole number, so 139.6 becomes
    // 140.
    EXPECT_EQ(Format0(139.6), QStringLiteral("140"));
}

TEST(PanelValue, TheFirstValueSetsItAndAnyDifferenceMakesItMixedForGood)
{
    CPanelValue<float> v;
    // A fresh value has seen nothing yet, which is why the first Merge can set it without
    // comparing.
    EXPECT_EQ(v.state, CPanelValue<float>::None);
    v.Merge(2.0f);
    EXPECT_TRUE(v.IsUniform());
    v.Merge(2.0f);
    EXPECT_TRUE(v.IsUniform());
    v.Merge(3.0f);
    // Once a differing value has made the state Mixed, merging a value equal to the first no
    // longer brings back Uniform.
    v.Merge(2.0f);
    EXPECT_EQ(v.state, CPanelValue<float>::Mixed);
    EXPECT_FLOAT_EQ(v.value, 2.0f);   // the first value stays, though unshown
}

TEST(ItemPalette, EveryPlacementToolHasOneEntryWhoseItemTheFactoryMakes)
{
    // The sets catch duplicates, because insert reports false in .second when the id is already
    // present.
    std::set<int> tools;
    std::set<int> buttons;
    for (const CItemPalette::CGroup& group : CItemPalette::Groups()) {
        for (const CItemPalette::CEntry& entry : group.entries) {
            EXPECT_TRUE(tools.insert(entry.toolIndex).second) << entry.toolIndex;
            EXPECT_TRUE(buttons.insert(entry.buttonId).second) << entry.buttonId;
            // FindButton returns a pointer into the same table, so the test compares addresses,
            // not copies.
            EXPECT_EQ(CItemPalette::FindButton(entry.buttonId), &entry);
            // The picture tools need a file; the rest build from the tool alone.
            if (entry.toolIndex >= 0 && entry.toolIndex != CCTool::Picture && entry.toolIndex != CCTool::Project) {
                EXPECT_TRUE(CCItemFactory::CreateItemForTool(entry.toolIndex)) << entry.toolIndex;
            }
        }
    }
    // One tool index per item tool plus two more, and each appears only once because of the set
    // checks above.
    EXPECT_EQ(tools.size(), size_t(CCTool::Count + 2));   // and the two selection tools
    // An unknown tool index finds no entry and gives a null pointer.
    EXPECT_EQ(CItemPalette::FindTool(99), nullptr);
    EXPECT_EQ(CItemPalette::PictureCell(8, 1), QRect(22, 169, 20, 20));
}

TEST(ItemPalette, ButtonsFlowIntoAsManyColumnsAsTheWidthHolds)
{
    const QPoint margin(4, 4);
    const QSize caption(120, 16);
    // (width - 4 + 1) / 25 columns, at least one.
    for (const auto& [width, columns] : std::vector<std::pair<int, int>>{{0, 1}, {53, 2}, {54, 2}, {104, 4}, {1000, 39}}) {
        const CItemPalette::CLayout layout = CItemPalette::Arrange(width, margin, caption);
        EXPECT_EQ(layout.columns, columns) << width;
    }
    const CItemPalette::CLayout layout = CItemPalette::Arrange(104, margin, caption);
    // The polygon group (15 entries) takes four rows of four under its caption.
    const std::vector<QRect>& polygons = layout.buttons[2];
    // The group's first button starts at the left margin on the row just below its caption.
    EXPECT_EQ(polygons[0].topLeft(), QPoint(4, layout.captions[2].bottom() + 1));
    // Buttons sit 25 pixels apart, so the fourth one in the row starts 3 × 25 to the right of the
    // first.
    EXPECT_EQ(polygons[3].left(), 4 + 3 * 25);
    EXPECT_EQ(polygons[4].top(), polygons[0].top() + 25);
    // After the last of the 15 polygons, in the fourth row, the next caption begins one margin
    // lower.
    EXPECT_EQ(layout.captions[3].top(), polygons[14].bottom() + 1 + margin.y());
    // The total height ends one margin below the last button of the last group.
    EXPECT_EQ(layout.extent.height(), layout.buttons.back().back().bottom() + 1 + margin.y());
}

TEST(FontComboBox, JapaneseFacesComeFirstInTheirOwnOrder)
{
    const QStringList families = {"Arial", "Noto Sans CJK JP", "DejaVu Sans", "IPAGothic"};
    // The predicate picks the Japanese faces. They come first in the order they had in the input,
    // and the rest follow, also in their input order.
    const QStringList ordered = CFontComboBox::OrderFamilies(
        families, [](const QString& f) { return f.contains(u"CJK") || f.startsWith(u"IPA"); });
    EXPECT_EQ(ordered, (QStringList{"Noto Sans CJK JP", "IPAGothic", "Arial", "DejaVu Sans"}));

    QStringList many;
    // Ten more families than the limit are fed in so the test can check that the result is cut to
    // kMaxFamilies.
    for (int i = 0; i < CFontComboBox::kMaxFamilies + 10; ++i)
        many.append(QString::number(i));
    EXPECT_EQ(CFontComboBox::OrderFamilies(many, [](const QString&) { return false; }).size(),
              CFontComboBox::kMaxFamilies);
}

TEST(PropertyShortcuts, OnlyTheCommandKeysLeaveTheEditBoxes)
{
    // Command keys are handed on out of an edit box. Ctrl+Z, Ctrl+Y, Alt+Backspace, Ctrl+S,
    // Ctrl+Shift+Z, Ctrl+D and Ctrl+Shift+Plus are all commands, and the keypad modifier does not
    // stop Ctrl+S from counting.
    EXPECT_TRUE(CPropertyShortcuts::IsCommandKey(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_TRUE(CPropertyShortcuts::IsCommandKey(Qt::Key_Y, Qt::ControlModifier));
    EXPECT_TRUE(CPropertyShortcuts::IsCommandKey(Qt::Key_Backspace, Qt::AltModifier));
    EXPECT_TRUE(CPropertyShortcuts::IsCommandKey(Qt::Key_S, Qt::ControlModifier | Qt::KeypadModifier));
    EXPECT_TRUE(CPropertyShortcuts::IsCommandKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(CPropertyShortcuts::IsCommandKey(Qt::Key_D, Qt::ControlModifier));
    EXPECT_TRUE(CPropertyShortcuts::IsCommandKey(Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier));
    // Keys that edit text stay in the box: plain Delete and Backspace, and copy, paste, select-all
    // and cut. Ctrl+Shift+Y is not a command, unlike Ctrl+Shift+Z.
    for (auto [key, mods] : std::vector<std::pair<int, Qt::KeyboardModifiers>>{
             {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_C, Qt::ControlModifier}, {Qt::Key_V, Qt::ControlModifier},
             {Qt::Key_A, Qt::ControlModifier}, {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Backspace, Qt::NoModifier},
             {Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier}})
        EXPECT_FALSE(CPropertyShortcuts::IsCommandKey(key, mods)) << key;
    // IsEditingKey is the box's side of the same split: Delete, Shift+Insert and Ctrl+A are edit
    // keys, while Ctrl+Z and Alt+F are not.
    EXPECT_TRUE(CPropertyShortcuts::IsEditingKey(Qt::Key_Delete, Qt::NoModifier));
    EXPECT_TRUE(CPropertyShortcuts::IsEditingKey(Qt::Key_Insert, Qt::ShiftModifier));
    EXPECT_TRUE(CPropertyShortcuts::IsEditingKey(Qt::Key_A, Qt::ControlModifier));
    EXPECT_FALSE(CPropertyShortcuts::IsEditingKey(Qt::Key_Z, Qt::ControlModifier));
    EXPECT_FALSE(CPropertyShortcuts::IsEditingKey(Qt::Key_F, Qt::AltModifier));
}

} // namespace
