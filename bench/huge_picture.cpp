// Refusing huge fake pictures: sparse files of 1 GB and 10 GB that begin
// like a PNG (the signature alone, or a real header followed by nothing but
// holes), opened as a document, placed with the picture tool and named in a
// file list on the clipboard. Each must be refused within one second and
// leave nothing in the picture store; the program prints every time and
// exits non-zero when one case took longer or left a file behind.
//
// Run: build/bench/bench_huge_picture (needs about 11 GB of sparse file
// space in the temporary folder, no real disk space).
#include "document/CCDataGetter.h"
#include "document/CPlexaDoc.h"
#include "items/CCItemTypes.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "model/CCImageItemTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <cstdio>
#include <functional>

namespace {

constexpr qint64 kGigabyte = qint64(1) << 30;
constexpr qint64 kLimitMs = 1000;

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

// A 64 × 64 picture's header chunk (IHDR with its CRC), as a real PNG starts.
QByteArray HeaderChunk()
{
    QByteArray chunk("\0\0\0\x0dIHDR", 8);
    QByteArray data(13, '\0');
    qToBigEndian<quint32>(64, data.data());
    qToBigEndian<quint32>(64, data.data() + 4);
    data[8] = 8;   // bit depth
    data[9] = 6;   // RGBA
    chunk += data;
    chunk += QByteArray("\x12\x34\x56\x78", 4);   // the CRC is not what is measured
    return chunk;
}

bool MakeSparse(const QString& path, const QByteArray& head, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(head) != head.size())
        return false;
    return file.resize(size);
}

struct CCase
{
    const char* name;
    std::function<bool(const QString& path)> refuses;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir work;
    QTemporaryDir storeFolder;
    CNBMSMan store(storeFolder.path());
    CNBMSMan::SetApplicationStore(&store);

    const CCase cases[] = {
        {"open as document",
         [](const QString& path) {
             CPlexaDoc doc;
             return !doc.OnOpenDocument(path).Succeeded();
         }},
        {"picture tool",
         [](const QString& path) { return !CCImageItemTools::CreateItemForToolFromFile(CCTool::Picture, path); }},
        {"file list on the clipboard",
         [](const QString& path) {
             QMimeData mime;
             mime.setData(CCDataGetter::kUriListMime, QUrl::fromLocalFile(path).toEncoded() + "\r\n");
             CCData current;
             current.width = 1000;
             current.height = 1000;
             CCDataGetter getter(mime);
             return getter.GetItems(QPointF(500, 500), &current).items.empty();
         }},
    };
    const struct
    {
        const char* name;
        QByteArray head;
    } heads[] = {{"signature only", kSignature}, {"real header", kSignature + HeaderChunk()}};

    bool ok = true;
    for (const qint64 gigabytes : {1, 10}) {
        for (const auto& head : heads) {
            const QString path = QDir(work.path()).filePath(QStringLiteral("huge.png"));
            if (!MakeSparse(path, head.head, gigabytes * kGigabyte)) {
                std::printf("cannot make a sparse file of %lld GB\n", static_cast<long long>(gigabytes));
                return 1;
            }
            for (const CCase& c : cases) {
                QElapsedTimer timer;
                timer.start();
                const bool refused = c.refuses(path);
                const qint64 ms = timer.elapsed();
                const QStringList left = QDir(store.GetInstanceFolder())
                                             .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
                const bool clean = left == QStringList{QString::fromLatin1(CNBMSMan::kCheckFileName)};
                const bool passed = refused && clean && ms < kLimitMs;
                ok = ok && passed;
                std::printf("%2lld GB, %-14s %-28s %6lld ms  %s%s%s\n", static_cast<long long>(gigabytes), head.name,
                            c.name, static_cast<long long>(ms), refused ? "refused" : "TAKEN",
                            clean ? "" : ", FILES LEFT IN THE PICTURE STORE", passed ? "" : "  <- FAILED");
            }
            QFile::remove(path);
        }
    }
    CNBMSMan::SetApplicationStore(nullptr);
    std::printf("%s (limit %lld ms each)\n", ok ? "all refused in time" : "FAILED",
                static_cast<long long>(kLimitMs));
    return ok ? 0 : 1;
}
