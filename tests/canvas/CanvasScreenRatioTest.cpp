// The canvas window on scaled screens: it draws at the screen's device pixel
// ratio, so what it shows is the image export at that scale (sharp, not a
// magnified 100 % picture). The screen's ratio is the one Qt gives every
// window (QT_SCALE_FACTOR), so the window's own paint path is what is
// compared; ratios other than the running one are checked in a child run of
// this program on a screen scaled by that factor.

#include "CanvasPixels.h"
#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "canvas/CPlexaCtrl.h"
#include "canvas/CPlexaView.h"
#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "platform/CWindowNotice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Set in a child run: the ratio the scaled screen must give.
constexpr const char* kExpectedRatioVariable = "PLEXA_TEST_EXPECTED_SCREEN_RATIO";

// `plexa --export` of a fixture at `scale`, as the user would run it.
QImage ExportedAt(const QString& project, double scale, const QTemporaryDir& dir)
{
    const QString png = dir.filePath(QStringLiteral("exported.png"));
    QProcess plexa;
    plexa.start(PlexaBinary(), {QStringLiteral("--export"), png, QStringLiteral("--scale"),
                                QString::number(scale), project});
    if (!plexa.waitForFinished(60000) || plexa.exitStatus() != QProcess::NormalExit || plexa.exitCode() != 0) {
        ADD_FAILURE() << "plexa --export failed: " << plexa.readAllStandardError().toStdString();
        return QImage();
    }
    return QImage(png).convertToFormat(QImage::Format_ARGB32);
}

TEST(CanvasScreenRatio, TheWindowShowsTheMixedDrawingAsTheExportAtTheScreensRatio)
{
    CScopedStore store;
    CPlexaDoc doc;
    const QString fixture = DataPath(QStringLiteral("projects/mixed300.PlexaProject"));
    ASSERT_TRUE(doc.OnOpenDocument(fixture));
    auto background = std::make_shared<CCheckerBackground>();
    background->presets = {{QStringLiteral("暗"), QColor(0x40, 0x40, 0x40), QColor(0x60, 0x60, 0x60)}};
    CPlexaView view(doc, background, 100.0);
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view)) << "the canvas window needs a display";
    CPlexaCtrl& canvas = view.Canvas();
    CWindowNotice::CPointerOverApp away(false);   // no canvas frame over the comparison
    QApplication::sendEvent(&canvas, &away);

    const double ratio = canvas.viewport()->devicePixelRatioF();
    if (const QByteArray expected = qgetenv(kExpectedRatioVariable); !expected.isEmpty()) {
        ASSERT_DOUBLE_EQ(ratio, expected.toDouble()) << "the screen was not scaled";
    }
    // The window's paint, as the window system receives it.
    const QImage shown = canvas.viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_DOUBLE_EQ(canvas.DeviceRatio(), ratio);
    ASSERT_NEAR(shown.width(), canvas.viewport()->width() * ratio, 1.0);

    QTemporaryDir dir;
    const QImage exported = ExportedAt(fixture, ratio, dir);
    ASSERT_FALSE(exported.isNull());
    ASSERT_NEAR(exported.width(), doc.GetData()->width * ratio, 1.0);
    // Canvas pixel (0, 0) lies at window pixel (16, 16): device pixel 16 × ratio.
    const int origin = static_cast<int>(std::lround(16 * ratio));
    const QRect inWindow = QRect(origin, origin, exported.width(), exported.height()) & shown.rect();
    ASSERT_GT(inWindow.width(), 400 * ratio);
    ASSERT_GT(inWindow.height(), 400 * ratio);
    const QImage part = shown.copy(inWindow);
    const QImage expected = exported.copy(inWindow.translated(-origin, -origin));
    EXPECT_GE(MatchingShare(part, expected, 3), 0.995) << "at ratio " << ratio;
}

// The test above on screens scaled by 1.5 and 2, each in a run of its own
// (a process has one scale for all its screens).
TEST(CanvasScreenRatio, ScaledScreensShowTheExportAtTheirRatio)
{
    if (!qEnvironmentVariableIsEmpty(kExpectedRatioVariable))
        GTEST_SKIP() << "already the child run";
    for (const char* factor : {"1.5", "2"}) {
        SCOPED_TRACE(factor);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
        environment.insert(QString::fromLatin1(kExpectedRatioVariable), QString::fromLatin1(factor));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=CanvasScreenRatio.TheWindowShowsTheMixedDrawingAsTheExportAtTheScreensRatio")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

} // namespace
