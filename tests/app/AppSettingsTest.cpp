/*
 * Checks how CAppSettings reads the Settings section of the profile, along with the print records,
 * command-line parsing, the translator for Qt's dialog words, the recent file list, the window
 * placement rules and the frame caption. The fixture wipes the profile key before and after each
 * test, so a value stored by one test never reaches the next. Its Load passes a measuring callback
 * that counts its calls and always answers 4321. The plain TEST cases call the value types and
 * rule functions directly, without the fixture.
 */
#include "app/CAppSettings.h"
#include "app/CCommandLineInfo.h"
#include "app/CFramePlacement.h"
#include "app/CPrintSettings.h"
#include "app/CQtGapTranslator.h"
#include "app/CRecentFileList.h"
#include "platform/CProfile.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Section name under which each CAppSettings value in these tests is written.
const QString kSettings = QStringLiteral("Settings");

class AppSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { profile.DeleteWholeKey(); }
    void TearDown() override { profile.DeleteWholeKey(); }

    // Each call builds a fresh CAppSettings from the current profile, so a test can write a value
    // and reload it to see how it is read.
    CAppSettings Load()
    {
        CAppSettings settings;
        // The lambda answers the preview budget measurement with 4321 and counts each call, so a
        // test can tell whether Load measured or reused the stored value.
        settings.Load(profile, [this] { ++measured; return qint64(4321); });
        return settings;
    }

    CProfile profile;
    // Number of times Load has asked for a measurement since the fixture was built.
    int measured = 0;
};

} // namespace

TEST_F(AppSettingsTest, DefaultsOnAFreshStartAndMeasuresThePreviewBudgetOnce)
{
    const CAppSettings first = Load();
    EXPECT_EQ(first.checkerPattern, 1);
    EXPECT_EQ(first.checkerPatterns, CAppSettings::BuiltInCheckerPatterns());
    EXPECT_EQ(first.zoomInit, 100.0);
    EXPECT_TRUE(first.openHtmlFile);
    EXPECT_EQ(first.bitmapPasteMaxPixels, 256000000);
    EXPECT_EQ(first.pixelsRealTime, 4321);
    // The measured budget is written back under PixelsRealTime2, and that stored value is what
    // lets the next Load skip measuring.
    EXPECT_EQ(profile.GetInt(kSettings, QStringLiteral("PixelsRealTime2"), -1), 4321);

    // A second load finds the stored value, so the count stays at one.
    Load();
    EXPECT_EQ(measured, 1);   // stored now

    // A negative stored value is not accepted: Load measures again, so the count becomes 2, and
    // the result is the fresh 4321.
    profile.WriteInt(kSettings, QStringLiteral("PixelsRealTime2"), -5);
    EXPECT_EQ(Load().pixelsRealTime, 4321);
    EXPECT_EQ(measured, 2);
}

TEST_F(AppSettingsTest, ZoomInitIsParsedAndClamped)
{
    // An empty value gives the default 100. Numbers are read from their leading part, so " 200abc"
    // gives 200, and they are then held within 12.5 to 800: "5", "-30" and the unreadable "x" all
    // end at 12.5, while "1000" and "1e9" end at 800.
    const struct { const char* stored; double zoom; } cases[] = {
        {"", 100.0}, {"5", 12.5}, {"1000", 800.0}, {"x", 12.5}, {"150.5", 150.5},
        {" 200abc", 200.0}, {"-30", 12.5}, {"1e9", 800.0},
    };
    for (const auto& c : cases) {
        profile.WriteString(kSettings, QStringLiteral("ZoomInit"), QString::fromUtf8(c.stored));
        EXPECT_EQ(Load().zoomInit, c.zoom) << c.stored;
    }
}

TEST_F(AppSettingsTest, CheckerPatternOutsideTheListMeansPatternOne)
{
    // Pattern 5 is kept, while 6, 7 and negative values all fall back to pattern 1.
    for (const int stored : {7, 6, -1, -100}) {
        profile.WriteInt(kSettings, QStringLiteral("CheckerPattern"), stored);
        EXPECT_EQ(Load().checkerPattern, 1) << stored;
    }
    profile.WriteInt(kSettings, QStringLiteral("CheckerPattern"), 5);
    EXPECT_EQ(Load().checkerPattern, 5);
}

TEST_F(AppSettingsTest, CheckerPatternColorOverridesOnlyWithSixteenOrMoreCharacters)
{
    // A value of at least sixteen characters overrides the built-in pattern. The first eight hex
    // digits give the first colour, the next eight give the second, and whatever follows becomes
    // the name, here the single character after the digits.
    profile.WriteString(kSettings, QStringLiteral("CheckerPatternColor3"), QStringLiteral("00112233aabbccdd夜"));
    // Fifteen characters are too short, so pattern 4 keeps its built-in colours.
    profile.WriteString(kSettings, QStringLiteral("CheckerPatternColor4"), QStringLiteral("00112233aabbccd"));
    // The profile keys count from one while checkerPatterns counts from zero, so Color1 lands in
    // index 0 and Color3 lands in index 2.
    profile.WriteString(kSettings, QStringLiteral("CheckerPatternColor1"), QStringLiteral("zz000000000000FF"));
    const CAppSettings settings = Load();
    EXPECT_EQ(settings.checkerPatterns[2], (CCheckerPatternColors{QStringLiteral("夜"), 0x00112233, 0xAABBCCDD}));
    EXPECT_EQ(settings.checkerPatterns[3], CAppSettings::BuiltInCheckerPatterns()[3]);
    // Unreadable hex reads as 0, as far as it goes; the name may be empty.
    EXPECT_EQ(settings.checkerPatterns[0], (CCheckerPatternColors{QString(), 0, 0xFF}));
    // ToColor reads the value as 0xBBGGRR: 0x5E62B7 gives red B7, green 62 and blue 5E.
    EXPECT_EQ(CCheckerPatternColors::ToColor(0x5E62B7), QColor(0xB7, 0x62, 0x5E));
}

TEST_F(AppSettingsTest, BitmapPasteMaxPixelsIsADecimal64BitNumber)
{
    // The value is read as a decimal from its leading digits. "12px" gives 12, and "x" gives 0
    // rather than the default. A number beyond the 64-bit range saturates to the qint64 maximum
    // instead of wrapping.
    const struct { const char* stored; qint64 value; } cases[] = {
        {"", 256000000}, {"5000000000", 5000000000}, {"12px", 12}, {"x", 0},
        {"99999999999999999999999", std::numeric_limits<qint64>::max()},
    };
    for (const auto& c : cases) {
        profile.WriteString(kSettings, QStringLiteral("BitmapPasteMaxPixels"), QString::fromUtf8(c.stored));
        EXPECT_EQ(Load().bitmapPasteMaxPixels, c.value) << c.stored;
    }
}

// Print records are byte blobs that must come back unchanged through ToBlob and then FromBlob.
// FromBlob answers with an empty optional when the bytes cannot hold what they claim.
TEST(PrintSettings, RecordsRoundTripAndRefuseShortBlocks)
{
    CPrintPageSettings page;
    page.left = 5.5f;
    page.fitToPages = false;
    page.pagesY = 3;
    EXPECT_EQ(CPrintPageSettings::FromBlob(page.ToBlob()), page);
    // Three bytes are too short for a page record, so FromBlob refuses them.
    EXPECT_FALSE(CPrintPageSettings::FromBlob(QByteArray("\x04\x00\x00", 3)).has_value());

    CPrinterOptions printer{QByteArray("mode"), QByteArray()};
    EXPECT_EQ(CPrinterOptions::FromBlob(printer.ToBlob()), printer);
    QByteArray lying = printer.ToBlob();
    lying[0] = char(0xFF);   // a block size larger than the value
    // FromBlob must answer empty rather than read beyond the end of the blob.
    EXPECT_FALSE(CPrinterOptions::FromBlob(lying).has_value());
}

TEST(CommandLine, RecoverNeedsAFollowingArgumentAndWinsOverAFile)
{
    // /recover takes the next argument as the snapshot path and clears the positional file name;
    // the trailing "b" does not become the file either.
    const CCommandLineInfo recover = CCommandLineInfo::Parse({"a.PlexaProject", "/recover", "snap.PlexaSnap", "b"});
    EXPECT_TRUE(recover.recover);
    EXPECT_EQ(recover.recoverPath, "snap.PlexaSnap");
    EXPECT_TRUE(recover.fileName.isEmpty());

    // With nothing after /recover, the switch is ignored and the earlier positional argument is
    // the file to open.
    const CCommandLineInfo last = CCommandLineInfo::Parse({"a.PlexaProject", "/recover"});
    EXPECT_FALSE(last.recover);
    EXPECT_EQ(last.fileName, "a.PlexaProject");

    EXPECT_TRUE(CCommandLineInfo::Parse({}).fileName.isEmpty());

    // The picture path of --screenshot is never the drawing to open.
    const CCommandLineInfo shot = CCommandLineInfo::Parse({"--screenshot", "out.png", "a.PlexaProject"});
    EXPECT_EQ(shot.screenshotPath, "out.png");
    EXPECT_EQ(shot.fileName, "a.PlexaProject");
    // A trailing --screenshot without a path leaves screenshotPath empty.
    EXPECT_TRUE(CCommandLineInfo::Parse({"a.PlexaProject", "--screenshot"}).screenshotPath.isEmpty());
}

TEST(QtGapTranslator, QtsUntranslatedDialogWordsReadJapaneseAndOthersPassThrough)
{
    // The translator is installed only for this test and removed at its end, so it does not affect
    // later tests in the process. Contexts and words it knows come back in Japanese; the
    // QFileDialog line shows that anything else passes through unchanged.
    CQtGapTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), QStringLiteral("フォルダ"));
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "unknown"), QStringLiteral("不明"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Pages"), QStringLiteral("ページ"));
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"), QStringLiteral("詳細設定"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    QCoreApplication::removeTranslator(&translator);
}

TEST(RecentFileList, KeepsTenNewestFirstWithoutDuplicates)
{
    CProfile profile;
    CRecentFileList list;
    // Twelve adds leave ten entries: the two oldest, 0 and 1, fall off, and the newest stands
    // first.
    for (int i = 0; i < 12; ++i)
        list.Add(QStringLiteral("/p/%1.PlexaProject").arg(i));
    // The path is normalised before it is compared, so "/p/x/../5" matches the existing "/p/5"
    // entry, which moves to the front instead of being added twice.
    list.Add(QStringLiteral("/p/x/../5.PlexaProject"));
    ASSERT_EQ(list.Entries().size(), 10);
    EXPECT_EQ(list.Entries().first(), "/p/5.PlexaProject");
    EXPECT_EQ(list.Entries().at(1), "/p/11.PlexaProject");
    EXPECT_EQ(list.Entries().count("/p/5.PlexaProject"), 1);

    list.Save(profile);
    // Saved entries are numbered from File1 in list order, under the Recent File List section.
    EXPECT_EQ(profile.GetString(QStringLiteral("Recent File List"), QStringLiteral("File1")), "/p/5.PlexaProject");
    CRecentFileList read;
    read.Load(profile);
    EXPECT_EQ(read.Entries(), list.Entries());
    // This test builds its own CProfile outside the fixture, so it wipes the key itself.
    profile.DeleteWholeKey();
}

TEST(FramePlacement, CaptionStaysReachableAndPaneSizesStayInRange)
{
    using namespace CFramePlacementRules;
    const QRect screen(0, 0, 1920, 1080);
    // A top of -400 is pulled down to 0, while a top of -20 is left alone, so a small overhang
    // above the screen is allowed.
    EXPECT_EQ(KeepCaptionOnScreen(QRect(100, -400, 800, 600), {screen}, 30, 20), QRect(100, 0, 800, 600));
    EXPECT_EQ(KeepCaptionOnScreen(QRect(100, -20, 800, 600), {screen}, 30, 20), QRect(100, -20, 800, 600));
    // NearestScreen returns an index into the list it is given, so the same screen gives 1 in both
    // calls once the list order changes.
    EXPECT_EQ(NearestScreen(QRect(3000, 0, 100, 100), {screen, QRect(1920, 0, 1000, 800)}), 1);
    EXPECT_EQ(NearestScreen(QRect(500, 500, 10, 10), {QRect(1920, 0, 1000, 800), screen}), 1);

    // SizesGivingFirst(total, first) gives splitter sizes {first, total - first} with first held
    // to total: 1000 and 250 give {250, 750}, and 100 and 250 give {100, 0}. SizesGivingSecond
    // does the same for the second pane.
    EXPECT_EQ(SizesGivingFirst(1000, 250), (QList<int>{250, 750}));
    EXPECT_EQ(SizesGivingFirst(100, 250), (QList<int>{100, 0}));
    EXPECT_EQ(SizesGivingSecond(500, 120), (QList<int>{380, 120}));
    EXPECT_EQ(SizesGivingSecond(500, 900), (QList<int>{0, 500}));

    // First start: three quarters of the screen, centred; never beyond a small screen.
    EXPECT_EQ(FirstStartRect(screen), QRect(240, 135, 1440, 810));
    EXPECT_EQ(FirstStartRect(QRect(0, 0, 600, 400)), QRect(0, 0, 600, 400));
    // Centring is measured from the screen's own origin. An 800x600 screen at x = 1920 gives
    // 640x480 placed at (1920 + 80, 0 + 60).
    EXPECT_EQ(FirstStartRect(QRect(1920, 0, 800, 600)), QRect(2000, 60, 640, 480));
}

TEST(FramePlacement, ARestoredCaptionAlwaysLiesOnAScreen)
{
    using namespace CFramePlacementRules;
    const QRect small(0, 0, 1600, 1000);
    const QRect right(1600, 0, 1280, 1024);
    // Each case names a restored window geometry, the screens that are available and where the
    // window must end up.
    const struct
    {
        const char* name;
        QRect window;
        QList<QRect> screens;
        QRect expected;
    } cases[] = {
        {"inside", QRect(100, 100, 800, 600), {small}, QRect(100, 100, 800, 600)},
        {"partly off the right, caption reachable", QRect(1400, 100, 800, 600), {small}, QRect(1400, 100, 800, 600)},
        {"spanning two screens", QRect(1200, 100, 800, 600), {small, right}, QRect(1200, 100, 800, 600)},
        {"a monitor that is gone", QRect(3000, 2000, 800, 600), {small}, QRect(800, 400, 800, 600)},
        {"far below", QRect(100, 32767, 800, 600), {small}, QRect(100, 400, 800, 600)},
        {"far above and left", QRect(-32767, -32767, 800, 600), {small}, QRect(0, 0, 800, 600)},
        {"larger than every screen", QRect(-32767, -32767, 65534, 65534), {small}, QRect(0, 0, 1600, 1000)},
        {"caption under the bottom edge", QRect(100, 990, 800, 600), {small}, QRect(100, 400, 800, 600)},
        {"only a sliver on screen", QRect(1580, 100, 800, 600), {small}, QRect(800, 100, 800, 600)},
        {"moved to the nearest of two", QRect(5000, 100, 800, 600), {small, right}, QRect(2080, 100, 800, 600)},
    };
    // Worked case "a monitor that is gone": an 800x600 window at (3000, 2000) on a 1600x1000
    // screen ends at (800, 400), flush with the screen's right and bottom edges.
    for (const auto& c : cases) {
        const QRect placed = KeepCaptionOnScreen(c.window, c.screens, 30, 20);
        EXPECT_EQ(placed, c.expected) << c.name;
    }
    // Values beyond any screen coordinate are bounded when read.
    CFramePlacement extreme;
    // Right minus left of these edges does not fit in an int. Bounded() narrows the edges so that
    // NormalRect() yields a valid rectangle, which KeepCaptionOnScreen then fits to the whole
    // screen.
    extreme.left = std::numeric_limits<int>::min();
    extreme.top = std::numeric_limits<int>::min();
    extreme.right = std::numeric_limits<int>::max();
    extreme.bottom = std::numeric_limits<int>::max();
    const QRect bounded = extreme.Bounded().NormalRect();
    EXPECT_TRUE(bounded.isValid());
    EXPECT_EQ(KeepCaptionOnScreen(bounded, {small}, 30, 20), small);
}

TEST(FramePlacement, ARecoveredWindowStepsAsideFromTheStartedOne)
{
    using namespace CFramePlacementRules;
    const QRect screen(0, 0, 1600, 1000);
    // A window that exactly covers the other one is stepped 32 down and right. When that step
    // would leave the screen (800 + 32 would pass 1600), it steps up and left instead. A window
    // that does not coincide exactly is returned unchanged.
    EXPECT_EQ(AvoidCovering(QRect(100, 100, 800, 600), QRect(100, 100, 800, 600), screen, 32),
              QRect(132, 132, 800, 600));
    EXPECT_EQ(AvoidCovering(QRect(800, 400, 800, 600), QRect(800, 400, 800, 600), screen, 32),
              QRect(768, 368, 800, 600));
    EXPECT_EQ(AvoidCovering(QRect(10, 10, 800, 600), QRect(100, 100, 800, 600), screen, 32), QRect(10, 10, 800, 600));
}

TEST(FrameCaption, ShowsRecoveredAndModifiedMarks)
{
    // Build(title, recovered, modified): the recovered mark follows the title directly, the
    // modified mark comes after a space, and the application name is appended after " - ".
    EXPECT_EQ(CFrameCaption::Build("無題", false, false), "無題 - プレクサ");
    EXPECT_EQ(CFrameCaption::Build("plan.PlexaProject", false, true), "plan.PlexaProject * - プレクサ");
    EXPECT_EQ(CFrameCaption::Build("無題", true, false), "無題(自動修復) - プレクサ");
    EXPECT_EQ(CFrameCaption::Build("無題", true, true), "無題(自動修復) * - プレクサ");
    EXPECT_EQ(CFrameCaption::WithoutDocument(), "プレクサ");
    // DocumentTitle drops the directory and the extension, matching the extension in any case; an
    // empty path gives 無題.
    EXPECT_EQ(CFrameCaption::DocumentTitle("/d/plan.PlexaProject"), "plan");
    EXPECT_EQ(CFrameCaption::DocumentTitle("/d/PLAN.plexaproject"), "PLAN");
    EXPECT_EQ(CFrameCaption::DocumentTitle(""), "無題");
}
