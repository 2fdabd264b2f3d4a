// Image exports at a scale: painted at the size asked for (never resampled),
// the resolution recorded in the file, and a clear refusal past the pixel
// budget.
#include "HtmlExportTestItems.h"
#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "output/CImageExport.h"
#include "platform/CActionResult.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace plexa::test;

namespace {

// White canvas with a black square covering canvas pixels 10 ... 19.
CCData Square(quint32 background = 0xFFFFFFFFu)
{
    CCData data;
    data.width = 40;
    data.height = 30;
    data.background = CCColorSpec::SolidColor(background);
    data.items.push_back(CExportRectItem::Make(QRectF(10, 10, 10, 10), CCColorSpec::SolidColor(0xFF000000u)));
    return data;
}

} // namespace

TEST(ImageExportScale, ScaleRangeIsAQuarterToEightAndNothingElse)
{
    const struct { double scale; bool valid; } cases[] = {
        {0.25, true}, {1.0, true}, {2.5, true}, {8.0, true}, {0.24, false}, {8.01, false}, {0.0, false},
        {-1.0, false}, {std::numeric_limits<double>::quiet_NaN(), false},
        {std::numeric_limits<double>::infinity(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CImageExport::IsValidScale(c.scale), c.valid) << c.scale;
}

TEST(ImageExportScale, TwiceTheScaleIsPaintedSharpNotResampled)
{
    const CCData data = Square();
    const QImage once = CImageExport::Render(data, 1.0);
    const QImage twice = CImageExport::Render(data, 2.0);
    ASSERT_EQ(once.size(), QSize(40, 30));
    ASSERT_EQ(twice.size(), QSize(80, 60));
    // The square spans canvas x 10 ... 20, whose pixel centres lie on whole
    // numbers: at 1:1 its edges cut pixels in half (grey columns), at 2x they
    // fall on the borders of image pixels 21 and 41. Painted at 2x the edges
    // are crisp; the 1:1 image enlarged would keep grey columns.
    EXPECT_NE(once.pixel(10, 15), qRgb(0, 0, 0));
    EXPECT_NE(once.pixel(10, 15), qRgb(255, 255, 255));
    for (int x = 18; x < 44; ++x) {
        const QRgb expected = x >= 21 && x < 41 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        EXPECT_EQ(twice.pixel(x, 30), expected) << x;
    }
    const QImage quarter = CImageExport::Render(data, 0.25);
    EXPECT_EQ(quarter.size(), QSize(10, 8));
    EXPECT_EQ(twice.dotsPerMeterX(), CImageExport::DotsPerMeter(2.0));
    EXPECT_EQ(CImageExport::DotsPerMeter(1.0), 3780);   // 96 dpi
}

TEST(ImageExportScale, EveryFormatRecordsTheResolutionOfItsScale)
{
    QTemporaryDir dir;
    // Opaque PNG (painted in bands while encoding), transparent PNG, JPEG, BMP.
    const struct { const char* name; quint32 background; } cases[] = {
        {"opaque.png", 0xFFFFFFFFu}, {"clear.png", 0x00000000u}, {"a.jpg", 0xFFFFFFFFu}, {"a.bmp", 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        CImageExport::COptions options;
        options.scale = 3.0;
        ASSERT_TRUE(CImageExport::ExportTo(Square(c.background), path, options).Succeeded()) << c.name;
        const QImage image(path);
        ASSERT_EQ(image.size(), QSize(120, 90)) << c.name;
        // JPEG keeps whole dots per inch (288), the others dots per metre.
        EXPECT_NEAR(image.dotsPerMeterX(), CImageExport::DotsPerMeter(3.0), 20) << c.name;
        EXPECT_NEAR(image.dotsPerMeterY(), CImageExport::DotsPerMeter(3.0), 20) << c.name;
        EXPECT_LT(qRed(image.pixel(60, 45)), 10) << c.name;   // inside the square
    }
}

TEST(ImageExportScale, ACanvasPastThePixelBudgetIsRefusedBeforeAnyPixelExists)
{
    CCData huge = Square();
    huge.width = huge.height = 15000;
    EXPECT_EQ(CImageExport::CheckRenderSize(huge, 1.0), QString());
    EXPECT_EQ(CImageExport::CheckRenderSize(huge, 8.0), CImageExport::kTooLargeMessage);
    EXPECT_TRUE(CImageExport::Render(huge, 8.0).isNull());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.png"));
    CImageExport::COptions options;
    options.scale = 8.0;
    EXPECT_EQ(CImageExport::ExportTo(huge, path, options).Message(), CImageExport::kTooLargeMessage);
    EXPECT_FALSE(QFileInfo::exists(path));

    CCData empty;
    empty.width = 0;
    EXPECT_EQ(CImageExport::CheckRenderSize(empty, 2.0), CImageExport::kCannotRenderMessage);
}
