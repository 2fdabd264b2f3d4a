// plexa --export OUT FILE for images and pages: the same rules as the
// editor's commands, no window, no questions, a one-line reason on failure.
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CRun
{
    int exitCode = -1;
    QString errors;
};

// Runs the built plexa binary with the given arguments and waits up to 30 seconds. The display
// variables are removed, so a run that tried to open a window could not find a display.
CRun RunPlexa(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));   // must not need a display
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(plexa::test::PlexaBinary(), arguments);
    process.closeWriteChannel();   // nothing can be asked on stdin either
    CRun run;
    // On a timeout the result keeps exitCode -1 and empty errors, so every check for exit code 0
    // fails instead of hanging.
    if (!process.waitForFinished(30000))
        return run;
    // A crash also gives -1, so it is never mistaken for a clean exit with code 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A 100 × 80 project (canvas record version 0) with the given background.
QString WriteProject(const QTemporaryDir& dir, const QString& name, const char* backgroundHex)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // An empty path means the project could not be written; the export run then fails on its
    // missing input.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The caller's background bytes sit between the fixed leading fields and the two trailing zero
    // fields; Hex turns the spaced text into raw bytes.
    const QByteArray hex =
        QByteArray("8F 0000 44 0000 64000000 50000000 ") + backgroundHex + " 00000000 00000000";
    file.write(plexa::test::Hex(hex.constData()));
    return path;
}

// The format is read from the file's content, not its name. This shows that "out.JPG" really holds
// JPEG data and was not merely given that name.
QByteArray FormatOf(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.format();
}

} // namespace

TEST(ExportImageAndPageCommand, WritesEachTypeByTheOutputExtension)
{
    QTemporaryDir dir;
    const QString input = WriteProject(dir, QStringLiteral("blue.PlexaProject"), "FF8000FF");   // #0080ff
    // Upper-case ".JPG" beside ".jpeg" shows that the output type is chosen from the extension
    // regardless of its case or spelling.
    const struct { const char* name; const char* format; } cases[] = {
        {"out.png", "png"}, {"out.JPG", "jpeg"}, {"out.jpeg", "jpeg"}, {"out.bmp", "bmp"},
    };
    for (const auto& c : cases) {
        const QString output = dir.filePath(QString::fromUtf8(c.name));
        const CRun run = RunPlexa({QStringLiteral("--export"), output, input});
        ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.errors.toStdString();
        EXPECT_EQ(FormatOf(output), QByteArray(c.format)) << c.name;
        const QImage image(output);
        EXPECT_EQ(image.size(), QSize(100, 80)) << c.name;
        // The centre pixel is checked with a tolerance of 3 because JPEG output is lossy.
        const QColor pixel = image.pixelColor(50, 40);
        EXPECT_NEAR(pixel.blue(), 255, 3) << c.name;
        EXPECT_NEAR(pixel.green(), 0x80, 3) << c.name;
    }

    // The space in the file name must reach the canvas id unchanged, as "my page".
    const QString page = dir.filePath(QStringLiteral("my page.html"));
    const CRun run = RunPlexa({QStringLiteral("--export"), page, input});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(u"<canvas id=\"my page\" width=\"100\" height=\"80\""));
    EXPECT_TRUE(text.contains(u"x.fillStyle='#0080ff'"));
    // A plain background needs no separate picture, so the page's picture folder must not be
    // created.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("plexa_images"))).exists());
}

TEST(ExportImageAndPageCommand, TransparentDrawingRefusesOpaqueTypesWithTheEditorsMessage)
{
    QTemporaryDir dir;
    const QString input = WriteProject(dir, QStringLiteral("glass.PlexaProject"), "FFFFFF80");
    // The background's alpha of 0x80 cannot be kept in JPEG or BMP, so both outputs are refused.
    for (const char* name : {"out.jpg", "out.bmp"}) {
        const QString output = dir.filePath(QString::fromUtf8(name));
        const CRun run = RunPlexa({QStringLiteral("--export"), output, input});
        EXPECT_NE(run.exitCode, 0) << name;
        EXPECT_TRUE(run.errors.contains(u"透明度を維持して保存するために拡張子はpngを指定してください。"))
            << run.errors.toStdString();
        // After trimming, stderr must contain no newline, meaning the reason fits on exactly one
        // line.
        EXPECT_EQ(run.errors.trimmed().count(u'\n'), 0) << run.errors.toStdString();
        // The refusal happens before any file is written, so nothing is left at the output path.
        EXPECT_FALSE(QFile::exists(output)) << name;
    }

    const QString png = dir.filePath(QStringLiteral("out.png"));
    const CRun run = RunPlexa({QStringLiteral("--export"), png, input});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // A PNG keeps the partial transparency exactly, with an alpha of 0x80.
    EXPECT_EQ(qAlpha(QImage(png).pixel(10, 10)), 0x80);
}

TEST(ExportImageAndPageCommand, FailuresExitNonZeroWithOneLine)
{
    QTemporaryDir dir;
    const QString input = WriteProject(dir, QStringLiteral("white.PlexaProject"), "FFFFFFFF");
    // GIF is refused by type. The other two fail because the "missing" folder does not exist, one
    // for the image path and one for the page path.
    const struct { const char* output; const char* reason; } cases[] = {
        {"out.gif", "unsupported output type"},
        {"missing/out.png", "画像をファイルに保存できません。"},
        {"missing/out.html", "HTMLファイルを作成できません。"},
    };
    for (const auto& c : cases) {
        const QString output = dir.filePath(QString::fromUtf8(c.output));
        const CRun run = RunPlexa({QStringLiteral("--export"), output, input});
        EXPECT_NE(run.exitCode, 0) << c.output;
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.reason))) << run.errors.toStdString();
        EXPECT_EQ(run.errors.trimmed().count(u'\n'), 0) << run.errors.toStdString();
        // A failed export leaves no partial output behind.
        EXPECT_FALSE(QFile::exists(output)) << c.output;
    }
}

TEST(ExportImageAndPageCommand, ScaleMultipliesThePixelsAndRecordsTheResolution)
{
    QTemporaryDir dir;
    const QString input = WriteProject(dir, QStringLiteral("blue.PlexaProject"), "FF8000FF");
    for (const char* name : {"x2.png", "x2.jpg", "x2.bmp"}) {
        const QString output = dir.filePath(QString::fromUtf8(name));
        const CRun run = RunPlexa({QStringLiteral("--export"), output, QStringLiteral("--scale"), QStringLiteral("2"), input});
        ASSERT_EQ(run.exitCode, 0) << name << ": " << run.errors.toStdString();
        const QImage image(output);
        // A scale of 2 doubles the 100 × 80 drawing to 200 × 160.
        EXPECT_EQ(image.size(), QSize(200, 160)) << name;
        // 192 dpi divided by 0.0254 metres per inch gives about 7559 dots per metre. The tolerance
        // of 20 allows each format to round its stored resolution.
        EXPECT_NEAR(image.dotsPerMeterX(), 7559, 20) << name;   // 192 dpi
    }
}

TEST(ExportImageAndPageCommand, AScaleOutOfRangeOrNotANumberIsRefusedWithOneLine)
{
    QTemporaryDir dir;
    const QString input = WriteProject(dir, QStringLiteral("white.PlexaProject"), "FFFFFFFF");
    const QString png = dir.filePath(QStringLiteral("out.png"));
    // "0.2" and "8.5" parse but lie out of range; the rest, including "nan", "inf" and the empty
    // string, are not accepted as numbers.
    for (const char* scale : {"0.2", "8.5", "abc", "2x", "nan", "inf", ""}) {
        const CRun run = RunPlexa({QStringLiteral("--export"), png, QStringLiteral("--scale"), QString::fromUtf8(scale), input});
        // A bad option exits with exactly 1, and the message starts with the option's name.
        EXPECT_EQ(run.exitCode, 1) << scale;
        EXPECT_TRUE(run.errors.startsWith(QStringLiteral("--scale"))) << run.errors.toStdString();
        EXPECT_EQ(run.errors.trimmed().count(u'\n'), 0) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(png)) << scale;
    }
    // Only images have pixels to scale, and a scale alone asks for nothing.
    const CRun svg = RunPlexa({QStringLiteral("--export"), dir.filePath(QStringLiteral("out.svg")),
                               QStringLiteral("--scale"), QStringLiteral("2"), input});
    // An SVG output has no pixels to multiply, so a scale there is refused as well.
    EXPECT_EQ(svg.exitCode, 1);
    const CRun alone = RunPlexa({QStringLiteral("--scale"), QStringLiteral("2"), input});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_TRUE(alone.errors.contains(u"--export")) << alone.errors.toStdString();
}

TEST(ExportImageAndPageCommand, AnExportedPngIsAProjectForTheCommandLineToo)
{
    QTemporaryDir dir;
    const QString input = WriteProject(dir, QStringLiteral("blue.PlexaProject"), "FF8000FF");
    const QString png = dir.filePath(QStringLiteral("blue.png"));
    ASSERT_EQ(RunPlexa({QStringLiteral("--export"), png, input}).exitCode, 0);
    // Back from the picture to a project: the same drawing, the PNG as its image path.
    const QString project = dir.filePath(QStringLiteral("back.PlexaProject"));
    // The input here is the exported PNG, and the output is a project.
    const CRun run = RunPlexa({QStringLiteral("--export"), project, png});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QString again = dir.filePath(QStringLiteral("again.png"));
    ASSERT_EQ(RunPlexa({QStringLiteral("--export"), again, project}).exitCode, 0);
    // Exporting the rebuilt project again must give pixels identical to the first PNG.
    EXPECT_EQ(QImage(again), QImage(png));
}
