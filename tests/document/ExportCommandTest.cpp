/*
 * Runs the built plexa program with --export as a separate process and checks its exit code, its
 * standard error and the file it writes. Display variables are removed, so the command has to work
 * without a display. One test converts a project in the oldest versions, then checks the new
 * header bytes and that the result loads. A parameterised test checks that each failure case exits
 * non-zero, names its reason and leaves no output file.
 */
#include "TestSupport.h"
#include "model/CCData.h"
#include "model/CProjectData.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CRun
{
    // Stays -1 when the process times out or does not exit normally.
    int exitCode = -1;
    QString errors;
};

CRun RunPlexa(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));   // the command must not need a display
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(plexa::test::PlexaBinary(), arguments);
    CRun run;
    // After 30 seconds the run is given up and returned with exitCode -1 and no errors read.
    if (!process.waitForFinished(30000))
        return run;
    // A crash is reported as -1 rather than as exitCode(), so a crashed run can never pass as exit
    // code 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open fails the test but returns only from this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(ExportCommand, RewritesAnOldProjectFileInTheCurrentVersions)
{
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("old.PlexaProject"));
    const QString output = dir.filePath(QStringLiteral("new.PlexaProject"));
    // Project version 0 (no paths) around canvas version 0: 100 × 80, an int
    // background colour, no items, no selection, no whole-canvas flag.
    WriteFile(input, plexa::test::Hex("8F 0000  44 0000  64000000 50000000  FF8000FF  00000000 00000000"));

    // The output path comes first, then the single input.
    const CRun run = RunPlexa({QStringLiteral("--export"), output, input});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The prefix keeps the input's tags and size fields but has new version fields. The bytes
    // after it are not pinned by this check.
    EXPECT_TRUE(bytes.startsWith(plexa::test::Hex("8F 0100 44 0200 64000000 50000000 7A0000")))
        << bytes.toHex().toStdString();

    CProjectData project;
    // Loading the output through CProjectData shows it is a complete project and not just a
    // correct prefix.
    ASSERT_TRUE(project.LoadFromFile(output));
    EXPECT_EQ(project.data->background.color, 0xFF0080FFu);
    // A project from a version without paths loads with an empty export path.
    EXPECT_TRUE(project.imageExportPath.isEmpty());
}

struct FailureCase
{
    const char* name;
    // Replaced by the temporary folder before the run, so every case works in a fresh folder.
    QStringList arguments;   // "%D" stands for the temporary folder
    const char* reason;      // part of the one-line reason on stderr
};

class ExportCommandFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ExportCommandFailure, ExitsNonZeroWithAReason)
{
    QTemporaryDir dir;
    // broken.PlexaProject holds only the start of a header, so loading it must fail.
    // good.PlexaProject is a valid old project for the cases whose failure lies elsewhere.
    WriteFile(dir.filePath(QStringLiteral("broken.PlexaProject")), plexa::test::Hex("8F 0100 44"));
    WriteFile(dir.filePath(QStringLiteral("good.PlexaProject")),
              plexa::test::Hex("8F 0000 44 0000 64000000 50000000 FFFFFFFF 00000000 00000000"));
    QStringList arguments;
    for (QString argument : GetParam().arguments)
        arguments << argument.replace(QStringLiteral("%D"), dir.path());

    const CRun run = RunPlexa(arguments);
    // Besides a non-zero exit, stderr must contain the case's reason text as a substring.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.errors.contains(QString::fromUtf8(GetParam().reason))) << run.errors.toStdString();
    // No case may leave out.PlexaProject behind, including the cases whose output path names
    // another file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.PlexaProject"))));
}

// Each test name is taken from the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportCommandFailure,
    testing::Values(
        FailureCase{"MissingInput", {"--export", "%D/out.PlexaProject", "%D/absent.PlexaProject"}, "cannot load"},
        FailureCase{"DamagedInput", {"--export", "%D/out.PlexaProject", "%D/broken.PlexaProject"}, "cannot load"},
        FailureCase{"WrongInputExtension", {"--export", "%D/out.PlexaProject", "%D/good.txt"},
                    "拡張子.PlexaProject以外"},
        FailureCase{"UnsupportedOutputType", {"--export", "%D/out.tiff", "%D/good.PlexaProject"},
                    "unsupported output type"},
        FailureCase{"NoInput", {"--export", "%D/out.PlexaProject"}, "exactly one input"},
        FailureCase{"UnwritableOutput", {"--export", "%D/no/such/folder/out.PlexaProject",
                                          "%D/good.PlexaProject"}, "cannot save"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });
