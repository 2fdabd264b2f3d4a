/*
 * Copies the pictures an HTML page uses into the image folder beside it, reusing any file that
 * already holds the same bytes. The constructor indexes the plain-named files in the folder by
 * size. WriteImage reads the source's first block and asks FindEqualFile for a same-sized file
 * with matching content. Otherwise it picks a name with FileNameFor and tries numbered variants
 * through CreateAndCopy. m_writeFailed records each failure that should keep the page from being
 * committed.
 */
#include "CHtmlImageFolder.h"

#include "platform/CSafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Names the folder hands out: plain ASCII words, safe in a URL, an HTML
// attribute and a script string without any escaping.
bool IsPlainName(const QString& text)
{
    static const QRegularExpression kPlain(QStringLiteral("^[A-Za-z0-9_.]+$"));
    return kPlain.match(text).hasMatch();
}

// Reads up to `size` bytes into `block`; false on a read error.
bool ReadBlock(QIODevice& device, QByteArray& block, qint64 size)
{
    // read may return fewer bytes than asked, so it repeats until the block is full or returns 0
    // at the end. The block is then cut to what was read, so an empty block means the end of the
    // data.
    block.resize(size);
    qint64 total = 0;
    while (total < size) {
        const qint64 got = device.read(block.data() + total, size - total);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        total += got;
    }
    block.resize(total);
    return true;
}

} // namespace

CHtmlImageFolder::CHtmlImageFolder(const QString& pagePath)
    : m_folderPath(QFileInfo(pagePath).absolutePath() + u'/' + FolderName())
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    IndexExistingFiles();
}

void CHtmlImageFolder::IndexExistingFiles()
{
    const QDir folder(m_folderPath);
    if (!folder.exists())
        return;
    const QFileInfoList files =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    // The index is a multimap from size to name, so several files may share a size, and only files
    // of the same size are ever compared.
    for (const QFileInfo& file : files) {
        // Only names this folder could have written are reused: anything else
        // would have to be escaped in the page, and is not ours anyway.
        if (IsPlainName(file.fileName()))
            m_sizeIndex.emplace(file.size(), file.fileName());
    }
}

QString CHtmlImageFolder::FileNameFor(const QString& preferredName, const QDateTime& now)
{
    const qsizetype dot = preferredName.lastIndexOf(u'.');
    // Example: photo.jpg keeps its name, a.b.png splits into a.b and .png, and a name without a
    // dot gets .png. A stem with a space or a non-ASCII letter becomes PXI_ followed by fourteen
    // digits of the current date and time.
    QString stem = dot < 0 ? preferredName : preferredName.left(dot);
    QString extension = dot < 0 ? QString() : preferredName.mid(dot);
    if (extension.isEmpty() || !IsPlainName(extension))
        extension = QStringLiteral(".png");
    if (stem.isEmpty() || !IsPlainName(stem)) {
        const QDate d = now.date();
        const QTime t = now.time();
        stem = QString::asprintf("PXI_%04d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(),
                                 t.hour(), t.minute(), t.second());
    }
    return stem + extension;
}

QString CHtmlImageFolder::WriteImage(const QString& sourcePath, const QString& preferredName)
{
    if (!QDir().mkpath(m_folderPath)) {
        m_writeFailed = true;
        return QString();
    }

    QFile source(sourcePath);
    // An unreadable source returns empty without setting m_writeFailed, so the picture is left out
    // but the page can still be committed.
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    const qint64 size = source.size();
    if (!ReadBlock(source, m_firstBlock, kBlockSize))
        return QString();

    const QString equal = FindEqualFile(source, m_firstBlock, size);
    if (!equal.isEmpty())
        return equal;

    const QString name = FileNameFor(preferredName, m_clock());
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = name.left(dot);
    const QString extension = name.mid(dot);
    // The names tried are name, then stem_2, stem_3 and so on. A taken name (0) moves on to the
    // next number, and a failed write (-1) stops.
    for (int n = 1; n <= kMaxNumberedName; ++n) {
        const QString candidate =
            n == 1 ? name : stem + u'_' + QString::number(n) + extension;
        const int result = CreateAndCopy(candidate, source, m_firstBlock);
        if (result > 0) {
            // Indexing the new file lets a later picture with the same bytes in this export reuse
            // it.
            m_sizeIndex.emplace(size, candidate);
            return candidate;
        }
        if (result < 0) {
            m_writeFailed = true;
            return QString();
        }
    }
    m_writeFailed = true;   // no free name left
    return QString();
}

QString CHtmlImageFolder::FindEqualFile(QIODevice& source, const QByteArray& firstBlock, qint64 size)
{
    const auto range = m_sizeIndex.equal_range(size);
    for (auto it = range.first; it != range.second; ++it) {
        if (FileEquals(it->second, source, firstBlock, size))
            return it->second;
    }
    return QString();
}

bool CHtmlImageFolder::FileEquals(const QString& name, QIODevice& source,
                                  const QByteArray& firstBlock, qint64 size)
{
    QFile file(m_folderPath + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (!ReadBlock(file, m_fileBlock, kBlockSize) || m_fileBlock != firstBlock)
        return false;
    if (size > kBlockSize) {
        // The source is moved back to just past its first block, because an earlier comparison may
        // have read further into it. The two files match only when both return an empty block in
        // the same round.
        if (!source.seek(firstBlock.size()))
            return false;
        for (;;) {
            if (!ReadBlock(source, m_sourceBlock, kBlockSize)
                || !ReadBlock(file, m_fileBlock, kBlockSize))
                return false;
            if (m_sourceBlock != m_fileBlock)
                return false;
            if (m_sourceBlock.isEmpty())
                break;
        }
    } else {
        // The file may have grown since it was indexed.
        char extra;
        if (file.read(&extra, 1) != 0)
            return false;
    }
    return true;
}

int CHtmlImageFolder::CreateAndCopy(const QString& name, QIODevice& source,
                                    const QByteArray& firstBlock)
{
    const QString path = m_folderPath + u'/' + name;
    const QFileInfo info(path);
    // isSymLink also catches a link whose target is missing, which exists() reports as absent.
    if (info.exists() || info.isSymLink())
        return 0;
    // The picture appears under its name only once it is complete, so a
    // half-copied picture is never reused by a later export.
    CSafeFile target(path, CSafeFile::Replace::Never);
    if (!target.Open())
        return -1;
    QIODevice& out = target.Device();
    bool ok = out.write(firstBlock) == firstBlock.size();
    // A first block shorter than kBlockSize means the source ended inside it, so there is nothing
    // more to copy.
    if (ok && firstBlock.size() == kBlockSize) {
        ok = source.seek(firstBlock.size());
        QByteArray block;
        while (ok) {
            if (!ReadBlock(source, block, kBlockSize)) {
                ok = false;
                break;
            }
            if (block.isEmpty())
                break;
            ok = out.write(block) == block.size();
        }
    }
    if (!ok) {
        target.Cancel();
        return -1;
    }
    if (!target.Commit())
        return target.TargetExisted() ? 0 : -1;
    return 1;
}
