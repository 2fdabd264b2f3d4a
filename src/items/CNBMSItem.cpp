#include "CNBMSItem.h"

#include "archive/CArchive.h"
#include "archive/CPngProjectChunk.h"
#include "platform/CInputFile.h"

#include <QBuffer>
#include <QFile>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

namespace {

constexpr qint64 kBlockSize = 65536;
constexpr int kMaxExtensionChars = 16;
// Decoded pictures may take this many megabytes: 256,000,000 pixels of four
// bytes, the largest bitmap the program accepts from the clipboard. Qt's own
// default (256 MB) would refuse ordinary photos of 70 megapixels.
constexpr int kDecodeLimitMB = 1024;

[[noreturn]] void ThrowGeneric(const QString& why)
{
    throw CArchiveException(CArchiveException::Generic, why);
}

// Flushes and closes a picture file of the store; false when any of its
// bytes did not reach the file.
bool FinishStoreFile(QFile& out)
{
    const bool flushed = out.flush();
    out.close();
    return flushed && out.error() == QFileDevice::NoError;
}

} // namespace

CNBMSItem::CNBMSItem(quint32 id, QString folder) : m_id(id), m_folder(std::move(folder)) {}

QString CNBMSItem::SafeExtension(const QString& extension)
{
    if (extension.size() < 2 || extension.size() > kMaxExtensionChars + 1
        || extension.at(0) != QLatin1Char('.'))
        return QString();
    for (qsizetype i = 1; i < extension.size(); ++i) {
        const QChar c = extension.at(i);
        const bool ok = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!ok)
            return QString();
    }
    return extension;
}

void CNBMSItem::SplitName(const QString& name, QString& stem, QString& extension)
{
    // Both separators count: names come from Windows paths and from drop
    // payloads as well as from local files.
    const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')),
                                     name.lastIndexOf(QLatin1Char('\\')));
    const QString base = name.mid(slash + 1);
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        stem = base;
        extension.clear();
    } else {
        stem = base.left(dot);
        extension = base.mid(dot);
    }
}

QString CNBMSItem::GetFilePath() const
{
    return m_folder + QLatin1Char('/') + QStringLiteral("TMP")
        + QString::number(m_id, 16).rightJustified(8, QLatin1Char('0'))
        + SafeExtension(m_extension);
}

bool CNBMSItem::FillFromFile(const QString& path)
{
    QFile in(path);
    if (!CInputFile::OpenForReading(in))
        return false;
    SplitName(path, m_stem, m_extension);
    // Weighed before anything is copied or decoded: a file larger than the
    // whole image budget, one whose header names no picture, or one whose
    // picture the budget cannot hold is refused after reading its header.
    if (!FitsImageBudget(in, CImageBudget::Shared().Limit()) || !in.seek(0))
        return false;
    qint64 cut = -1;
    QByteArray tail;
    if (CPngProjectChunk::HasPngSignature(in.peek(8))) {
        // A PNG that carries a drawing is taken as the picture alone: the
        // copy ends before the drawing's chunk, so even a damaged chunk
        // (which image readers refuse) leaves a picture every reader opens.
        // Bytes after the picture's end are not copied either.
        const CPngProjectChunk::CReadResult walk = CPngProjectChunk::Read(in);
        // What follows bytes that are no chunk is not the picture either.
        if (walk.chunkOffset > 0 || walk.stopOffset > 0) {
            cut = walk.chunkOffset > 0 ? walk.chunkOffset : walk.stopOffset;
            tail = CPngProjectChunk::EndChunk();
        } else {
            cut = walk.endOffset;
        }
        if (!in.seek(0))
            return false;
    }
    if (CopyStream(in, cut, tail) && Load())
        return true;
    // A picture that is not usable leaves no file behind in the store.
    QFile::remove(GetFilePath());
    return false;
}

bool CNBMSItem::FitsImageBudget(QIODevice& in, qint64 budgetBytes)
{
    if (in.size() > budgetBytes)
        return false;
    // A PNG names its size in the chunk that must come first (IHDR); image
    // readers would read every chunk before the pixels to find it.
    const QByteArray head = in.peek(24);
    if (CPngProjectChunk::HasPngSignature(head)) {
        if (head.size() < 24 || head.mid(12, 4) != QByteArrayLiteral("IHDR"))
            return false;
        const quint32 width = qFromBigEndian<quint32>(head.constData() + 16);
        const quint32 height = qFromBigEndian<quint32>(head.constData() + 20);
        return width > 0 && height > 0 && width <= 0x7FFFFFFFu && height <= 0x7FFFFFFFu
               && qint64(width) * qint64(height) <= budgetBytes / 4;
    }
    QImageReader reader(&in);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return false;
    // Only the header is read here; a size the reader cannot tell is not a
    // picture this program shows.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    return qint64(size.width()) * size.height() * 4 <= budgetBytes;
}

bool CNBMSItem::FillFromStream(QIODevice& stream, const QString& name)
{
    SplitName(name, m_stem, m_extension);
    if (CopyStream(stream, -1) && Load())
        return true;
    QFile::remove(GetFilePath());
    return false;
}

bool CNBMSItem::FillFromImage(const QImage& image)
{
    m_stem = QStringLiteral("image");
    m_extension = QStringLiteral(".png");
    if (image.isNull())
        return false;
    QFile out(GetFilePath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QImageWriter writer(&out, "png");
    return writer.write(image) && FinishStoreFile(out) && Load();
}

bool CNBMSItem::CopyStream(QIODevice& in, qint64 limit, const QByteArray& tail)
{
    QFile out(GetFilePath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block;
    qint64 left = limit;
    while (limit < 0 || left > 0) {
        const qint64 want = limit < 0 ? kBlockSize : std::min(kBlockSize, left);
        block = in.read(want);
        if (block.isEmpty())
            break;
        if (out.write(block) != block.size())
            return false;
        left -= block.size();
    }
    if (!tail.isEmpty() && out.write(tail) != tail.size())
        return false;
    // The buffered tail may still fail (a full disk): only a file that was
    // written whole counts.
    return (limit < 0 || left == 0) && FinishStoreFile(out);
}

QImage CNBMSItem::Decode() const
{
    const int limit = QImageReader::allocationLimit();   // 0: no limit at all
    if (limit != 0 && limit < kDecodeLimitMB)
        QImageReader::setAllocationLimit(kDecodeLimitMB);
    QImageReader reader(GetFilePath());
    // The extension may lie (renamed files, pasted names): decide by content.
    reader.setDecideFormatFromContent(true);
    // Photos taken sideways carry an EXIF orientation; show them upright.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // Every output (screen, image files, page, print) takes pixels as sRGB:
    // a photo with another embedded profile is converted once here so that
    // it looks the same everywhere.
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && space != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace::SRgb);
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

bool CNBMSItem::Load()
{
    QImage image = Decode();
    m_usable = !image.isNull();
    m_bitmap.Set(std::move(image));
    return m_usable;
}

QImage CNBMSItem::GetBitmap()
{
    QImage bitmap = m_bitmap.Get();
    if (bitmap.isNull() && m_usable) {
        bitmap = Decode();
        m_bitmap.Set(bitmap);
    }
    return bitmap;
}

void CNBMSItem::Release()
{
    m_bitmap.Clear();
}

void CNBMSItem::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        QFile in(GetFilePath());
        if (!m_usable || !in.open(QIODevice::ReadOnly))
            ThrowGeneric(QStringLiteral("picture %1 is not usable").arg(m_id));
        const qint64 size = in.size();
        if (size > std::numeric_limits<qint32>::max())
            ThrowGeneric(QStringLiteral("picture %1 is too large to store").arg(m_id));
        ar.WriteWord(0);
        ar.WriteString(m_stem);
        ar.WriteString(m_extension);
        ar.WriteInt(static_cast<qint32>(size));
        qint64 written = 0;
        while (written < size) {
            const QByteArray block = in.read(std::min(kBlockSize, size - written));
            if (block.isEmpty())
                ThrowGeneric(QStringLiteral("picture %1 could not be read").arg(m_id));
            ar.WriteBytes(block.constData(), block.size());
            written += block.size();
        }
        return;
    }

    if (ar.ReadWord() != 0)
        ThrowGeneric(QStringLiteral("unknown picture record form"));
    QString stem = ar.ReadString();
    QString extension = ar.ReadString();
    const qint32 size = ar.ReadCount(1);   // refuses counts the bytes left cannot hold
    m_stem = std::move(stem);
    m_extension = std::move(extension);

    QFile out(GetFilePath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ThrowGeneric(QStringLiteral("picture file cannot be written"));
    qint64 left = size;
    while (left > 0) {
        const QByteArray block = ar.ReadBytes(std::min(kBlockSize, left));
        if (out.write(block) != block.size())
            ThrowGeneric(QStringLiteral("picture file cannot be written"));
        left -= block.size();
    }
    if (!FinishStoreFile(out))
        ThrowGeneric(QStringLiteral("picture file cannot be written"));
    if (!Load()) {
        QFile::remove(GetFilePath());
        ThrowGeneric(QStringLiteral("picture cannot be decoded"));
    }
}
