#include "CImageExport.h"

#include "document/CDefaultFolders.h"
#include "model/CCData.h"
#include "output/CPngWriter.h"
#include "platform/CUserMessage.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <vector>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace CImageExport {

const QString kCannotRenderMessage = QStringLiteral("保存用の画像を作成できません。");
const QString kChangeToPngMessage = QStringLiteral(
    "透明度を維持して保存するために拡張子をpngに変更してください。\r\n\r\n"
    "または、キャンバスの色を不透明にしてから保存してください。");
const QString kTransparentNeedsPngMessage = QStringLiteral(
    "保存できませんでした。\r\n\r\n"
    "透明度を維持して保存するために拡張子はpngを指定してください。\r\n"
    "または、キャンバスの色を不透明にしてから保存してください。");
const QString kBadExtensionMessage = QStringLiteral(
    "保存できませんでした。\r\n\r\n拡張子はpng、jpg、jpeg、bmpのいずれかを指定してください。");
const QString kSaveFailedMessage = QStringLiteral("画像をファイルに保存できません。");
const QString kFilterAll = QStringLiteral(
    "pngファイル (*.png)|*.png|jpgファイル (*.jpg;*.jpeg)|*.jpg;*.jpeg|bmpファイル (*.bmp)|*.bmp|"
    "すべてのファイル (*.*)|*.*||");
const QString kFilterPngOnly = QStringLiteral("pngファイル (*.png)|*.png|すべてのファイル (*.*)|*.*||");

namespace {

// Position of the extension's dot in path: the last "." of the file name
// (a dot in a folder name does not start an extension); -1 when none.
qsizetype ExtensionDot(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return dot > separator ? dot : -1;
}

QString Extension(const QString& path)
{
    const qsizetype dot = ExtensionDot(path);
    return dot < 0 ? QString() : path.mid(dot);
}

// Shows the wait cursor while the canvas renders (nothing without a GUI).
class CWaitCursor
{
public:
    CWaitCursor()
        : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CWaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_shown;
};

} // namespace

Format FormatForPath(const QString& path)
{
    const QString extension = Extension(path).toLower();
    if (extension == u".png")
        return Format::Png;
    if (extension == u".jpg" || extension == u".jpeg")
        return Format::Jpeg;
    if (extension == u".bmp")
        return Format::Bmp;
    return Format::None;
}

QByteArray TypeWord(Format format)
{
    switch (format) {
    case Format::Png: return QByteArrayLiteral("png");
    case Format::Jpeg: return QByteArrayLiteral("jpeg");
    case Format::Bmp: return QByteArrayLiteral("bmp");
    case Format::None: break;
    }
    return QByteArray();
}

bool HasTransparency(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return false;
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied)
        return HasTransparency(image.convertToFormat(QImage::Format_ARGB32));
    // The alpha byte is the same in straight and premultiplied pixels.
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qAlpha(row[x]) < 255)
                return true;
        }
    }
    return false;
}

QImage Render(const CCData& drawing)
{
    // Kept premultiplied: the checks and the encoders read it as it is, which
    // spares a conversion pass over what may be a very large image.
    //
    // The painting runs on a thread of Qt's global pool while this thread
    // waits: Qt's raster engine hands large span batches to that pool unless
    // it already runs there, and for thousands of small shapes those
    // hand-offs cost more than the fills (about half the rendering time of a
    // 10,000-shape canvas). Only one thread touches the drawing at a time.
    QImage image;
    QThreadPool* pool = QThreadPool::globalInstance();
    if (!pool || pool->contains(QThread::currentThread()))
        return drawing.RenderPremultiplied(true, false);
    QSemaphore done;
    pool->start([&]() {
        image = drawing.RenderPremultiplied(true, false);
        done.release();
    });
    done.acquire();
    return image;
}

CProposal ProposeName(const QString& imageExportPath, const QString& documentPath)
{
    if (!imageExportPath.isEmpty()) {
        const qsizetype dot = ExtensionDot(imageExportPath);
        if (dot < 0)
            return {imageExportPath, QString()};
        return {imageExportPath.left(dot), imageExportPath.mid(dot)};
    }
    if (!documentPath.isEmpty()) {
        const qsizetype dot = ExtensionDot(documentPath);
        return {dot < 0 ? documentPath : documentPath.left(dot), QStringLiteral(".png")};
    }
    return {QString(), QStringLiteral(".png")};
}

CFileDialogDFRequest DialogRequest(const CProposal& proposal, bool transparent)
{
    CFileDialogDFRequest request;
    request.folderKey = QStringLiteral("ImageOut");
    request.save = true;
    request.overwritePrompt = true;
    request.initialName = proposal.stem.isEmpty() ? QString() : proposal.stem + proposal.extension;
    request.defaultExtension =
        proposal.extension.isEmpty() ? QStringLiteral("png") : proposal.extension.mid(1);
    if (transparent) {
        request.filter = kFilterPngOnly;
        request.filterIndex = 1;
    } else {
        request.filter = kFilterAll;
        const QString type = request.defaultExtension.toLower();
        if (type == u"png")
            request.filterIndex = 1;
        else if (type == u"jpg" || type == u"jpeg")
            request.filterIndex = 2;
        else if (type == u"bmp")
            request.filterIndex = 3;
        else
            request.filterIndex = 4;
    }
    return request;
}

QString CheckTarget(const QString& path, bool transparent, Format* format)
{
    const Format chosen = FormatForPath(path);
    if (format)
        *format = chosen;
    if (transparent && chosen != Format::Png)
        return kTransparentNeedsPngMessage;
    if (chosen == Format::None)
        return kBadExtensionMessage;
    return QString();
}

bool Save(QImage image, const QString& path, Format format, bool transparent)
{
    if (image.isNull() || format == Format::None)
        return false;
    if (!transparent) {
        // Every pixel is opaque, so the premultiplied pixels already are the
        // plain RGB ones: the opaque copy is the same data read as RGB32.
        if (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32)
            image.reinterpretAsFormat(QImage::Format_RGB32);
        else if (image.format() != QImage::Format_RGB32)
            image.convertTo(QImage::Format_RGB32);
    }
    // Written beside the target and moved over it at the end, so a failed
    // export never leaves a truncated picture behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool written = false;
    if (format == Format::Png) {
        written = CPngWriter::Write(image, file);
    } else {
        QImageWriter writer(&file, TypeWord(format));
        written = writer.write(image);
    }
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

namespace {

// Paints an opaque canvas band by band on a pool thread (see Render) while
// this thread encodes the finished bands into a PNG file: with an opaque
// background under source-over items every pixel comes out opaque, so the
// RGB header can be written before the painting ends. Each band is checked
// all the same; should one hold a transparent pixel, the file is dropped and
// `image` keeps the whole picture for the ordinary path.
enum class StreamResult { Written, SaveFailed, NoImage, Transparent };

StreamResult StreamOpaquePng(const CCData& drawing, const QString& path, QImage& image)
{
    const QRect region = drawing.RenderRegion(true);
    if (region.width() <= 0 || region.height() <= 0)
        return StreamResult::NoImage;
    image = QImage(region.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return StreamResult::NoImage;

    const int width = image.width();
    const int height = image.height();
    const int bandCount = std::clamp(height / 128, 1, 16);
    std::vector<int> starts;
    for (int b = 0; b <= bandCount; ++b)
        starts.push_back(static_cast<int>(static_cast<qint64>(height) * b / bandCount));
    uchar* bits = image.bits();   // detached here, before the painter thread starts
    const qsizetype stride = image.bytesPerLine();
    auto band = [&](int b) {
        return QImage(bits + starts[b] * stride, width, starts[b + 1] - starts[b], stride,
                      QImage::Format_ARGB32_Premultiplied);
    };

    QSemaphore ready;
    QThreadPool* pool = QThreadPool::globalInstance();
    auto paint = [&]() {
        for (int b = 0; b < bandCount; ++b) {
            QImage rows = band(b);
            drawing.PaintRows(rows, region, starts[b], true, false);
            ready.release();
        }
    };
    const bool threaded = pool && !pool->contains(QThread::currentThread());
    if (threaded)
        pool->start(paint);
    else
        paint();

    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    bool transparent = false;
    CPngWriter writer(file, width, height, false);
    ok = ok && writer.Begin();
    for (int b = 0; b < bandCount; ++b) {
        ready.acquire();   // every band, so the painter is done before returning
        const QImage rows = band(b);
        if (!transparent && HasTransparency(rows)) {
            transparent = true;
            ok = false;
        }
        if (ok)
            ok = writer.WriteRows(rows, 0, rows.height());
    }
    ok = ok && writer.Finish();
    if (transparent || !ok) {
        file.cancelWriting();
        return transparent ? StreamResult::Transparent : StreamResult::SaveFailed;
    }
    return file.commit() ? StreamResult::Written : StreamResult::SaveFailed;
}

} // namespace

QString ExportTo(const CCData& drawing, const QString& path)
{
    QImage image;
    bool rendered = false;
    if (FormatForPath(path) == Format::Png && drawing.IsBackgroundOpaque()) {
        switch (StreamOpaquePng(drawing, path, image)) {
        case StreamResult::Written: return QString();
        case StreamResult::SaveFailed: return kSaveFailedMessage;
        case StreamResult::NoImage: return kCannotRenderMessage;
        case StreamResult::Transparent: rendered = true; break;
        }
    }
    if (!rendered)
        image = Render(drawing);
    if (image.isNull())
        return kCannotRenderMessage;
    const bool transparent = HasTransparency(image);
    Format format = Format::None;
    const QString refusal = CheckTarget(path, transparent, &format);
    if (!refusal.isEmpty())
        return refusal;
    if (!Save(std::move(image), path, format, transparent))
        return kSaveFailedMessage;
    return QString();
}

QString RunCommand(const CCData& drawing, const QString& imageExportPath,
                   const QString& documentPath, const Dialog& dialog)
{
    QImage image;
    {
        CWaitCursor wait;
        image = Render(drawing);
    }
    if (image.isNull()) {
        CUserMessage::Show(kCannotRenderMessage, CUserMessage::Icon::Warning);
        return QString();
    }
    const bool transparent = HasTransparency(image);

    CProposal proposal = ProposeName(imageExportPath, documentPath);
    if (transparent && !proposal.extension.isEmpty()
        && proposal.extension.compare(u".png", Qt::CaseInsensitive) != 0) {
        CUserMessage::Show(kChangeToPngMessage, CUserMessage::Icon::Information);
        proposal.extension = QStringLiteral(".png");
    }

    if (!dialog)
        return QString();
    const QString chosen = dialog(DialogRequest(proposal, transparent));
    if (chosen.isEmpty())
        return QString();   // cancelled

    Format format = Format::None;
    const QString refusal = CheckTarget(chosen, transparent, &format);
    if (!refusal.isEmpty()) {
        CUserMessage::Show(refusal, CUserMessage::Icon::Warning);
        return QString();
    }
    if (!Save(std::move(image), chosen, format, transparent)) {
        CUserMessage::Show(kSaveFailedMessage, CUserMessage::Icon::Error);
        return QString();
    }
    return chosen;
}

} // namespace CImageExport
