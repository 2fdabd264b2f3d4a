// Peak memory of the headless program on drawings that claim a lot of
// pixels: 100 pictures of 4096 × 4096, and 10, 50 and 100 sibling insets that
// each embed a 4096 × 4096 canvas. The drawings are generated here (nothing
// large is kept in the tree). Each case runs `plexa --info` and
// `plexa --export out.png` twice: freely, reporting the peak resident memory,
// and under `prlimit --as=2000000000`, which must succeed.
//
//     build/bench/bench_peak_memory [path/to/plexa]
//
// Exits non-zero when a run under the address-space limit fails.
#include "archive/CArchive.h"
#include "items/CCBitmapItem.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "model/CCInsetItem.h"
#include "model/CProjectData.h"

#include <QCoreApplication>
#include <cstdlib>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kSide = 4096;
constexpr const char* kAddressSpaceLimit = "--as=2000000000";

bool SaveProject(const std::shared_ptr<CCData>& data, const QString& path)
{
    CProjectData project;
    project.data = data;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    CArchive ar(&file, CArchive::Store);
    project.Serialize(ar);
    ar.Flush();
    return true;
}

std::shared_ptr<CCData> Canvas(int width, int height, quint32 argb)
{
    auto data = std::make_shared<CCData>();
    data->width = width;
    data->height = height;
    data->background = CCColorSpec::SolidColor(argb);
    return data;
}

// 100 pictures of 4096 × 4096 (a smooth picture, so the file stays small)
// in a 10 × 10 grid on a 4096 × 4096 canvas.
QString MakePictures(const QString& folder)
{
    QImage picture(kSide, kSide, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        QLinearGradient gradient(0, 0, kSide, kSide);
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::yellow);
        p.fillRect(picture.rect(), gradient);
    }
    const QString source = folder + QStringLiteral("/picture.png");
    picture.save(source);
    auto data = Canvas(kSide, kSide, 0xFFFFFFFFu);
    for (int i = 0; i < 100; ++i) {
        auto item = std::make_shared<CCBitmapItem>();
        if (!item->TakePictureFile(source, 0))
            return QString();
        const double cell = kSide / 10.0;
        item->SetFrame(QRectF((i % 10) * cell, (i / 10) * cell, cell - 4, cell - 4));
        data->items.push_back(item);
    }
    const QString path = folder + QStringLiteral("/pictures100.PlexaProject");
    return SaveProject(data, path) ? path : QString();
}

// `count` sibling insets, each embedding an empty half-transparent canvas of
// 4096 × 4096.
QString MakeInsets(const QString& folder, int count)
{
    const auto inner = Canvas(kSide, kSide, 0x80336699u);
    auto data = Canvas(2000, 2000, 0xFFFFFFFFu);
    for (int i = 0; i < count; ++i) {
        auto inset = std::make_shared<CCInsetItem>();
        if (!inset->TakeData(inner, 0))
            std::abort();   // the generated drawing is always readable
        inset->SetFrame(QRectF((i % 10) * 200, (i / 10) * 200, 180, 180));
        data->items.push_back(inset);
    }
    const QString path = folder + QStringLiteral("/insets%1.PlexaProject").arg(count);
    return SaveProject(data, path) ? path : QString();
}

struct CRun
{
    bool ok = false;
    long peakKB = 0;
};

CRun Run(std::vector<QByteArray> arguments)
{
    std::vector<char*> argv;
    for (QByteArray& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    CRun run;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage {};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            run.peakKB = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Generates the drawings into `folder` (run in a child process, so that the
// memory it takes never counts in the peaks measured afterwards: Linux keeps
// a process's peak across exec).
int Generate(const QString& folder)
{
    CNBMSMan store(folder);
    CNBMSMan::SetApplicationStore(&store);
    const bool ok = !MakePictures(folder).isEmpty() && !MakeInsets(folder, 10).isEmpty()
        && !MakeInsets(folder, 50).isEmpty() && !MakeInsets(folder, 100).isEmpty();
    return ok ? 0 : 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return Generate(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    const QString plexa = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                   : QCoreApplication::applicationDirPath() + QStringLiteral("/../plexa");
    QTemporaryDir folder;
    const QByteArray folderName = QFile::encodeName(folder.path());
    if (!Run({QFile::encodeName(QCoreApplication::applicationFilePath()), "--generate", folderName}).ok) {
        std::printf("the drawings could not be generated\n");
        return 2;
    }
    const std::pair<const char*, const char*> cases[] = {
        {"100 pictures of 4096x4096", "pictures100"},
        {"10 insets of 4096x4096", "insets10"},
        {"50 insets of 4096x4096", "insets50"},
        {"100 insets of 4096x4096", "insets100"},
    };
    const QByteArray binary = QFile::encodeName(plexa);
    const QByteArray out = folderName + "/out.png";
    bool allOk = true;
    std::printf("%-28s %-8s %8s  %14s  %s\n", "drawing", "mode", "file KB", "peak RSS MB", "under 2 GB AS");
    for (const auto& [name, stem] : cases) {
        const QString path = folder.path() + u'/' + QString::fromLatin1(stem) + QStringLiteral(".PlexaProject");
        const QByteArray file = QFile::encodeName(path);
        for (const bool exporting : {false, true}) {
            std::vector<QByteArray> command = {binary};
            if (exporting)
                command.insert(command.end(), {"--export", out, file});
            else
                command.insert(command.end(), {"--info", file});
            const CRun free = Run(command);
            std::vector<QByteArray> limited = {"prlimit", kAddressSpaceLimit, "--"};
            limited.insert(limited.end(), command.begin(), command.end());
            const CRun bounded = Run(limited);
            allOk = allOk && free.ok && bounded.ok;
            std::printf("%-28s %-8s %8lld  %14.1f  %s\n", name, exporting ? "--export" : "--info",
                        QFileInfo(path).size() / 1024, free.peakKB / 1024.0,
                        bounded.ok ? "ok" : "FAILED");
            std::fflush(stdout);
        }
    }
    return allOk ? 0 : 1;
}
