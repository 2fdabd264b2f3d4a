/*
 * Builds the drawing a copy puts on the clipboard and serves it in several formats, each made only
 * when asked for. BuildClipboardData trims a drawing to what was copied, and the constructor just
 * stores it. retrieveData renders a format through Render the first time it is requested and
 * caches the result in m_rendered. Render serializes the canvas record through CArchiveBlob,
 * paints bitmaps through Picture and CCanvasRenderer, and writes the SVG through CVectorExport.
 * The file format records the path, time and size of the PNG it writes, so that RemoveIfUnchanged
 * can later delete that file only if nobody replaced it.
 */
#include "CClipboardMimeData.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "model/CCData.h"
#include "output/CCanvasRenderer.h"
#include "output/CPngWriter.h"
#include "output/CVectorExport.h"
#include "platform/CClipboardFormats.h"
#include "platform/CProfile.h"
#include "platform/CUserFolders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

const QString CClipboardMimeData::kPngMime = QStringLiteral("image/png");
const QString CClipboardMimeData::kSvgMime = QStringLiteral("image/svg+xml");

namespace {

const QString kQtImageMime = QStringLiteral("application/x-qt-image");
const QString kUriListMime = QStringLiteral("text/uri-list");

} // namespace

// The shallow copy keeps the canvas settings and shares the items. For a selection copy, selection
// is rebuilt as indexes 0..n-1, so three selected items give {0,1,2}.
std::shared_ptr<CCData> CClipboardMimeData::BuildClipboardData(const CCData& current, bool wholeCanvas)
{
    std::shared_ptr<CCData> copy = current.ShallowCopy();
    copy->itemStates.clear();
    copy->viewStates.clear();
    copy->wholeCanvas = wholeCanvas;
    if (!wholeCanvas) {
        copy->items = current.GetSelectedItems();
        copy->selection.clear();
        for (int i = 0; i < static_cast<int>(copy->items.size()); ++i)
            copy->selection.push_back(i);
    }
    copy->SaveCleanup();
    return copy;
}

QString CClipboardMimeData::PrivateFileFolder()
{
    // RuntimeLocation can be empty on some platforms, so the generic cache folder is the fallback.
    // With neither, no folder is returned and formats() leaves out text/uri-list.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return QString();
    const QString folder = QDir(base).filePath(QStringLiteral("プレクサ"));
    return CUserFolders::MakePrivateFolder(folder) ? folder : QString();
}

QString CClipboardMimeData::PictureFilePath(const QString& folder)
{
    return QDir(folder).filePath(QLatin1String(kFileStem) + QStringLiteral(".png"));
}

CClipboardMimeData::CClipboardMimeData(std::shared_ptr<const CCData> drawing, QString fileFolder,
                                       std::shared_ptr<CWrittenFile> written)
    : m_drawing(std::move(drawing)), m_fileFolder(std::move(fileFolder)), m_written(std::move(written))
{
}

// A negative size is CWrittenFile's default and means nothing was written. Another instance
// writing the same name changes the size or the time, so its file is kept.
bool CClipboardMimeData::RemoveIfUnchanged(const CWrittenFile& written)
{
    if (written.path.isEmpty() || written.size < 0)
        return false;
    const QFileInfo info(written.path);
    if (!info.isFile() || info.size() != written.size || info.lastModified() != written.modified)
        return false;
    return QFile::remove(written.path);
}

QStringList CClipboardMimeData::formats() const
{
    // The vector picture leads: a clipboard manager that takes over the
    // clipboard at exit through the X11 SAVE_TARGETS request (xfce4-clipman,
    // which runs the GNOME manager's code) keeps every format but the first
    // offered, and the items, the bitmap and the file matter more.
    QStringList list{kSvgMime, CClipboardFormats::kCDataMime, kPngMime, kQtImageMime};
    if (!m_fileFolder.isEmpty())
        list.append(kUriListMime);
    return list;
}

bool CClipboardMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant CClipboardMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    // The requested QMetaType is ignored. An empty result is cached like any other, so a format
    // that failed is not rendered again on later requests.
    if (!m_drawing || !hasFormat(mimeType))
        return QVariant();
    auto found = m_rendered.find(mimeType);
    if (found == m_rendered.end())
        found = m_rendered.emplace(mimeType, Render(mimeType)).first;
    return found->second;
}

void CClipboardMimeData::RenderAll() const
{
    for (const QString& format : formats())
        retrieveData(format, QMetaType());
}

QImage CClipboardMimeData::Picture(bool opaque) const
{
    return CCanvasRenderer(*m_drawing).RenderToBitmap(m_drawing->wholeCanvas, opaque);
}

QVariant CClipboardMimeData::Render(const QString& mimeType) const
{
    if (mimeType == CClipboardFormats::kCDataMime) {
        // Storing needs a drawing of its own to write from; the items are
        // only read.
        std::shared_ptr<CCData> copy = m_drawing->ShallowCopy();
        try {
            // Serialization errors arrive as exceptions. They become an empty value so that the
            // other formats still work.
            return CArchiveBlob::Store([&](CArchive& ar) { copy->Serialize(ar); });
        } catch (const std::exception&) {
            return QVariant();
        }
    }
    if (mimeType == kQtImageMime) {
        const QImage image = Picture(true);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    if (mimeType == kPngMime) {
        const QImage image = Picture(true);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !CPngWriter::Write(image, buffer))
            return QVariant();
        return bytes;
    }
    if (mimeType == kUriListMime) {
        // Unlike the two image formats, the file keeps alpha. QSaveFile replaces the path only on
        // commit, so a reader never sees a half-written PNG.
        const QImage image = Picture(false);
        const QString path = m_pictureFileName.isEmpty() ? PictureFilePath(m_fileFolder)
                                                         : QDir(m_fileFolder).filePath(m_pictureFileName);
        QSaveFile file(path);
        if (image.isNull() || !file.open(QIODevice::WriteOnly) || !CPngWriter::Write(image, file) || !file.commit())
            return QVariant();
        // The record is taken after the commit, so its time and size describe the file actually in
        // place.
        if (m_written) {
            const QFileInfo info(path);
            *m_written = CWrittenFile{path, info.lastModified(), info.size()};
        }
        return QByteArray(QUrl::fromLocalFile(path).toEncoded() + "\r\n");
    }
    if (mimeType == kSvgMime) {
        // A copy of some items shows only them: the canvas becomes their
        // region, moved to the origin.
        std::shared_ptr<CCData> copy = m_drawing->ShallowCopy();
        if (!m_drawing->wholeCanvas) {
            const QRect region = CCanvasRenderer(*m_drawing).RenderRegion(false);
            if (region.isEmpty())
                return QVariant();
            copy->width = region.width();
            copy->height = region.height();
            // The items are shared with the clipboard drawing, so each one is duplicated before
            // MoveBy. A region at (40, 25) moves every copy by (-40, -25).
            for (std::shared_ptr<CCItem>& item : copy->items) {
                item = item->Duplicate();
                item->MoveBy(-region.x(), -region.y());
            }
        }
        const QByteArray svg = CVectorExport::RenderSvg(*copy, CProfile());
        return svg.isEmpty() ? QVariant() : QVariant(svg);
    }
    return QVariant();
}
