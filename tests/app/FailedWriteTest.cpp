// Writes that fail (a full disk, a folder that cannot be written, a folder
// where the file should be) exit 1 and leave the older file byte-identical
// with no temporary file beside it; an export that fails on a busy pool never
// crashes.
//
// The disk conditions are real where the machine lets the test mount a small
// tmpfs (root on Linux, as in CI); elsewhere the same table runs with the
// failures injected through CSafeFile's fault seam. The test's output names
// which one ran.
#include "TestSupport.h"

#include "app/CHeadlessCommand.h"
#include "archive/CArchive.h"
#include "document/CPlexaDoc.h"
#include "items/CCBitmapItem.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "output/CImageExport.h"
#include "platform/CSafeFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>

#ifdef Q_OS_LINUX
#include <sys/statvfs.h>
#endif

namespace {

enum class Condition { NoSpace, FullPartWay, NotWritable, TargetIsFolder };

const char* Name(Condition c)
{
    switch (c) {
    case Condition::NoSpace: return "disk full, 0 bytes free";
    case Condition::FullPartWay: return "disk full part-way";
    case Condition::NotWritable: return "folder not writable";
    case Condition::TargetIsFolder: return "target is a folder";
    }
    return "";
}

// Room left on the disk in the part-way case: less than any output of the
// drawing below, more than an empty file or the page without its picture.
constexpr qint64 kPartWayFree = 8192;

bool RunQuietly(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// The folder the outputs go to: a 1 MB tmpfs when mounting is allowed.
class CScratchDisk
{
public:
    CScratchDisk()
    {
#ifdef Q_OS_LINUX
        m_mounted = RunQuietly(QStringLiteral("mount"),
                               {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                QStringLiteral("size=1m"), QStringLiteral("tmpfs"), m_dir.path()});
#endif
    }
    ~CScratchDisk()
    {
        if (m_mounted)
            RunQuietly(QStringLiteral("umount"), {m_dir.path()});
    }
    CScratchDisk(const CScratchDisk&) = delete;
    CScratchDisk& operator=(const CScratchDisk&) = delete;

    bool IsReal() const { return m_mounted; }
    QString Path() const { return m_dir.path(); }

    // Sets the condition up for real; false when the test must inject it.
    bool Apply(Condition condition)
    {
        if (!m_mounted)
            return false;
        switch (condition) {
        case Condition::NoSpace: return FillLeaving(0);
        case Condition::FullPartWay: return FillLeaving(kPartWayFree);
        case Condition::NotWritable:
            return RunQuietly(QStringLiteral("mount"),
                              {QStringLiteral("-o"), QStringLiteral("remount,ro"), Path()});
        case Condition::TargetIsFolder: return true;
        }
        return false;
    }
    // Undoes Apply: writable again, filler gone, folder empty.
    void Reset()
    {
        if (m_mounted)
            RunQuietly(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,rw"), Path()});
        QDir(Path()).removeRecursively();
        QDir().mkpath(Path());
    }

private:
    bool FillLeaving(qint64 freeBytes)
    {
#ifdef Q_OS_LINUX
        struct statvfs info;
        if (::statvfs(QFile::encodeName(Path()).constData(), &info) != 0)
            return false;
        const qint64 available = qint64(info.f_bavail) * qint64(info.f_frsize);
        QFile filler(Path() + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        filler.write(QByteArray(std::max<qint64>(available - freeBytes, 0), '\0'));
        filler.close();
        // Whatever did not fit is fine for "0 bytes free"; part-way needs the room.
        return freeBytes == 0 || filler.error() == QFileDevice::NoError;
#else
        Q_UNUSED(freeBytes);
        return false;
#endif
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

std::optional<CSafeFile::CFault> InjectedFault(Condition condition)
{
    switch (condition) {
    case Condition::NoSpace: return CSafeFile::CFault{0, false};
    case Condition::FullPartWay: return CSafeFile::CFault{kPartWayFree, false};
    case Condition::NotWritable: return CSafeFile::CFault{-1, true};
    case Condition::TargetIsFolder: return std::nullopt;
    }
    return std::nullopt;
}

// A 300 × 300 drawing with a 128 × 128 picture of noise: every output of it
// (project, PNG, JPEG, BMP, the page's picture) is larger than kPartWayFree.
QString WriteNoisyProject(const QString& folder)
{
    CNBMSMan store(folder);
    CNBMSMan::SetApplicationStore(&store);
    QImage noise(128, 128, QImage::Format_RGB32);
    QRandomGenerator random(15);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random.generate() | 0xFF000000u);
    }
    const QString picture = folder + QStringLiteral("/noise.png");
    noise.save(picture);
    auto item = std::make_shared<CCBitmapItem>();
    CProjectData project;
    project.data = std::make_shared<CCData>();
    project.data->width = 300;
    project.data->height = 300;
    project.data->background = CCColorSpec::SolidColor(0xFFFFFFFFu);
    if (item->TakePictureFile(picture, 0))
        project.data->items.push_back(item);
    const QString path = folder + QStringLiteral("/noisy.PlexaProject");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        CArchive ar(&file, CArchive::Store);
        project.Serialize(ar);
        ar.Flush();
    }
    CNBMSMan::SetApplicationStore(nullptr);
    return project.data->items.empty() ? QString() : path;
}

int Export(const QString& output, const QString& input)
{
    return CHeadlessCommand::Run({QStringLiteral("plexa"), QStringLiteral("--export"), output, input});
}

// Everything under `folder` except the filler, as relative path -> bytes.
std::map<QString, QByteArray> Contents(const QString& folder)
{
    std::map<QString, QByteArray> files;
    const QDir root(folder);
    std::function<void(const QString&)> walk = [&](const QString& path) {
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString name = root.relativeFilePath(entry.filePath());
            if (name == u"filler")
                continue;
            if (entry.isDir()) {
                files[name + u'/'] = QByteArray();
                walk(entry.filePath());
            } else {
                QFile file(entry.filePath());
                files[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?");
            }
        }
    };
    walk(folder);
    return files;
}

} // namespace

TEST(FailedWrite, EveryOutputKeepsTheOlderFileAndReportsFailure)
{
    QTemporaryDir inputs;
    const QString input = WriteNoisyProject(inputs.path());
    ASSERT_FALSE(input.isEmpty());
    CScratchDisk disk;
    std::cout << "[ FailedWrite ] conditions: "
              << (disk.IsReal() ? "real (tmpfs mounted)" : "injected through CSafeFile's fault seam")
              << std::endl;

    const char* const outputs[] = {"out.PlexaProject", "out.png", "out.jpg", "out.bmp", "out.html"};
    const Condition conditions[] = {Condition::NoSpace, Condition::FullPartWay,
                                    Condition::NotWritable, Condition::TargetIsFolder};
    for (const char* output : outputs) {
        for (const Condition condition : conditions) {
            SCOPED_TRACE(std::string(output) + ", " + Name(condition));
            disk.Reset();
            const QString target = disk.Path() + u'/' + QString::fromLatin1(output);
            if (condition == Condition::TargetIsFolder) {
                ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
            } else {
                QFile older(target);
                ASSERT_TRUE(older.open(QIODevice::WriteOnly));
                older.write("the older file, which must survive");
            }
            const std::map<QString, QByteArray> before = Contents(disk.Path());

            std::optional<CSafeFile::ScopedFault> fault;
            if (!disk.Apply(condition)) {
                if (const std::optional<CSafeFile::CFault> injected = InjectedFault(condition))
                    fault.emplace(*injected);
            }
            EXPECT_EQ(Export(target, input), 1);
            fault.reset();

            // The older file as it was, and nothing else left: no temporary
            // file, and no picture folder the page would have needed.
            const std::map<QString, QByteArray> after = Contents(disk.Path());
            std::map<QString, QByteArray> unexpected;
            for (const auto& [name, bytes] : after) {
                if (name != u"plexa_images/")
                    unexpected[name] = bytes;
            }
            EXPECT_EQ(unexpected, before);
        }
    }
    disk.Reset();
}

TEST(FailedWrite, TheSameExportsSucceedOnTheScratchDisk)
{
    QTemporaryDir inputs;
    const QString input = WriteNoisyProject(inputs.path());
    ASSERT_FALSE(input.isEmpty());
    CScratchDisk disk;
    for (const char* output : {"out.PlexaProject", "out.png", "out.jpg", "out.bmp", "out.html"}) {
        const QString target = disk.Path() + u'/' + QString::fromLatin1(output);
        EXPECT_EQ(Export(target, input), 0) << output;
        EXPECT_TRUE(QFileInfo(target).isFile()) << output;
    }
    // Each output (for the page: its picture) needs more than the part-way room.
    for (const char* output : {"out.PlexaProject", "out.png", "out.jpg", "out.bmp", "plexa_images/noise.png"})
        EXPECT_GT(QFileInfo(disk.Path() + u'/' + QString::fromLatin1(output)).size(), kPartWayFree) << output;
}

TEST(FailedWrite, FailingPngExportsNeverCrash)
{
    // The painting job once used the export's locals after it had returned,
    // while the program was already ending. Each process run checks the
    // teardown; the runs in this process check the job's lifetime (at once
    // under a sanitizer build).
    QTemporaryDir inputs;
    const QString input = WriteNoisyProject(inputs.path());
    ASSERT_FALSE(input.isEmpty());
    for (int run = 0; run < 20; ++run) {
        QProcess process;
        process.start(plexa::test::PlexaBinary(),
                      {QStringLiteral("--export"), QStringLiteral("/nonexistent/out.png"), input});
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << "run " << run;
        ASSERT_EQ(process.exitCode(), 1);
    }

    auto drawing = std::make_shared<CCData>();
    drawing->width = 64;
    drawing->height = 64;
    drawing->background = CCColorSpec::SolidColor(0xFFFFFFFFu);
    for (int run = 0; run < 200; ++run) {
        const CActionResult result =
            CImageExport::ExportTo(*drawing, QStringLiteral("/nonexistent/folder/out.png"));
        ASSERT_FALSE(result);
        ASSERT_EQ(result.Message(), CImageExport::kSaveFailedMessage);
    }
}

TEST(FailedWrite, APageWhosePicturesCannotBeWrittenLeavesTheOlderPage)
{
    QTemporaryDir inputs;
    const QString input = WriteNoisyProject(inputs.path());
    ASSERT_FALSE(input.isEmpty());
    QTemporaryDir out;
    const QString page = out.filePath(QStringLiteral("page.html"));
    {
        QFile older(page);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("<p>older page</p>");
        QFile blocker(out.filePath(QStringLiteral("plexa_images")));   // a file where the folder goes
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(Export(page, input), 1);
    QFile kept(page);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("<p>older page</p>"));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// Every failed write names the reason the system gave, in Japanese, the same
// in the window's message and on the command line.
TEST(FailedWrite, TheSystemsReasonIsShownInJapaneseInTheWindowAndOnTheCommandLine)
{
    QTemporaryDir inputs;
    const QString input = WriteNoisyProject(inputs.path());
    ASSERT_FALSE(input.isEmpty());
    CScratchDisk disk;
    CNBMSMan store(inputs.path());
    CNBMSMan::SetApplicationStore(&store);
    const struct
    {
        Condition condition;
        const char* real;       // on the mounted scratch disk
        const char* injected;   // through the fault seam
    } cases[] = {
        {Condition::NoSpace, "デバイスに空き容量がありません", "デバイスに空き容量がありません"},
        {Condition::FullPartWay, "デバイスに空き容量がありません", "デバイスに空き容量がありません"},
        {Condition::NotWritable, "読み取り専用のファイルシステムです", "許可されていません"},
        {Condition::TargetIsFolder, "ディレクトリです", "ディレクトリです"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Name(c.condition));
        disk.Reset();
        const QString target = disk.Path() + QStringLiteral("/out.PlexaProject");
        if (c.condition == Condition::TargetIsFolder) {
            ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
        }
        const bool real = disk.Apply(c.condition);
        std::optional<CSafeFile::ScopedFault> fault;
        if (!real) {
            if (const std::optional<CSafeFile::CFault> injected = InjectedFault(c.condition))
                fault.emplace(*injected);
        }
        const QString reason = QString::fromUtf8(real ? c.real : c.injected);

        CPlexaDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(input));
        const CActionResult saved = doc.OnSaveDocument(target);
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.Message().endsWith(u'\n' + reason)) << qPrintable(saved.Message());
        fault.reset();

        if (real || c.condition == Condition::TargetIsFolder) {
            QProcess process;
            process.start(plexa::test::PlexaBinary(), {QStringLiteral("--export"), target, input});
            ASSERT_TRUE(process.waitForFinished(30000));
            EXPECT_EQ(process.exitCode(), 1);
            const QString printed = QString::fromUtf8(process.readAllStandardError());
            EXPECT_TRUE(printed.contains(reason)) << qPrintable(printed);
        }
    }
    disk.Reset();
    CNBMSMan::SetApplicationStore(nullptr);
}
