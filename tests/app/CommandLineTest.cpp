/*
 * Runs the built plexa binary as a child process and checks its headless command-line modes.
 * --info prints a project as JSON, a failure gives exit code 1 with a one-line message naming the
 * file, and --version and --help print to standard output. RunPlexa removes DISPLAY and
 * QT_QPA_PLATFORM from the child's environment, waits up to 30 seconds and collects the exit code
 * and both output streams.
 */
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using plexa::test::DataPath;
using plexa::test::PlexaBinary;

namespace {

struct RunResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

RunResult RunPlexa(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));   // headless modes must not need a display
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    process.start(PlexaBinary(), arguments);
    // A run that does not finish in time fails this expectation, but whatever the process has
    // written is still returned.
    EXPECT_TRUE(process.waitForFinished(30000));
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

} // namespace

TEST(CommandLine, InfoDescribesAProjectAsJson)
{
    const RunResult run = RunPlexa({QStringLiteral("--info"),
                                    DataPath(QStringLiteral("projects/v1_solid.PlexaProject"))});
    // Standard error is printed on failure to show why the run stopped.
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonObject info = QJsonDocument::fromJson(run.out, &error).object();
    // Standard output is shown when it fails to parse as JSON.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();

    EXPECT_EQ(info[QStringLiteral("projectVersion")].toInt(), 1);
    const QJsonObject canvas = info[QStringLiteral("canvas")].toObject();
    EXPECT_EQ(canvas[QStringLiteral("width")].toInt(), 800);
    EXPECT_EQ(canvas[QStringLiteral("height")].toInt(), 600);
    const QJsonObject background = canvas[QStringLiteral("background")].toObject();
    EXPECT_EQ(background[QStringLiteral("kind")].toInt(), 0);
    EXPECT_EQ(background[QStringLiteral("color")].toString(), QStringLiteral("#FFFFFFFF"));
    EXPECT_TRUE(background[QStringLiteral("stops")].isArray());
    EXPECT_TRUE(background[QStringLiteral("angle")].isDouble());

    const QJsonArray items = info[QStringLiteral("items")].toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject second = items[1].toObject();
    EXPECT_EQ(second[QStringLiteral("typeId")].toInt(), 101000);
    EXPECT_EQ(second[QStringLiteral("class")].toString(), QStringLiteral("CCRectItem"));
    EXPECT_EQ(second[QStringLiteral("x")].toDouble(), 300.5);
    EXPECT_EQ(second[QStringLiteral("y")].toDouble(), 40.25);
    EXPECT_EQ(second[QStringLiteral("width")].toDouble(), 64.0);
    EXPECT_EQ(second[QStringLiteral("height")].toDouble(), 32.0);
    EXPECT_EQ(second[QStringLiteral("rotation")].toDouble(), -4500.0);
    // The selection keeps its stored order, 1 before 0, rather than being sorted.
    EXPECT_EQ(info[QStringLiteral("selection")].toArray(), (QJsonArray{1, 0}));
    EXPECT_EQ(info[QStringLiteral("imageExportPath")].toString(), QStringLiteral("out/画像.png"));
    EXPECT_EQ(info[QStringLiteral("htmlExportPath")].toString(), QStringLiteral("page.html"));
}

TEST(CommandLine, InfoOnABadFileFailsWithOneLine)
{
    const QString missing = QStringLiteral("/nonexistent/drawing.PlexaProject");
    // A file that exists but is not a project, here a script from the data folder, must fail the
    // same way as a missing path.
    const QString damaged = DataPath(QStringLiteral("make_projects.py"));
    for (const QString& path : {missing, damaged}) {
        const RunResult run = RunPlexa({QStringLiteral("--info"), path});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        const QString err = QString::fromUtf8(run.err).trimmed();
        // No newline left after trimming means the message is a single line.
        EXPECT_EQ(err.count(QLatin1Char('\n')), 0) << qPrintable(err);
        EXPECT_TRUE(err.contains(path)) << qPrintable(err);
    }
}

TEST(CommandLine, VersionAndHelpBehaveLikeQtTools)
{
    const RunResult version = RunPlexa({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("plexa ")) << version.out.toStdString();

    const RunResult help = RunPlexa({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--info")) << help.out.toStdString();

    // --info without a path must exit with a non-zero code.
    const RunResult unknown = RunPlexa({QStringLiteral("--info")});
    EXPECT_NE(unknown.exitCode, 0);
}
