#include "CImageExport.h"

#include "archive/CPngProjectChunk.h"
#include "document/CDefaultFolders.h"
#include "model/CCData.h"
#include "output/CCanvasRenderer.h"
#include "output/CBandPainter.h"
#include "output/CPngWriter.h"
#include "platform/CSafeFile.h"

#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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
const QString kTooLargeMessage =
    QStringLiteral("画像が大きすぎるため作成できません。\r\n\r\n倍率を下げるか、キャンバスを小さくしてください。");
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

namespace {

// The canvas is cut into bands of about this many rows: a streamed PNG
// encodes each band while the next ones are painted.
constexpr int kBandRows = 128;
constexpr int kMaxBands = 16;

} // namespace

bool IsValidScale(double scale)
{
    return std::isfinite(scale) && scale >= kMinScale && scale <= kMaxScale;
}

int DotsPerMeter(double scale)
{
    // 96 dots per inch at one image pixel per canvas pixel.
    return static_cast<int>(std::lround(scale * 96.0 / 0.0254));
}

QString CheckRenderSize(const CCData& drawing, double scale)
{
    const QRect region = CCanvasRenderer(drawing).RenderRegion(true);
    if (region.width() <= 0 || region.height() <= 0)
        return kCannotRenderMessage;
    if (!IsValidScale(scale))
        return kTooLargeMessage;
    // In floating point first: a side times the scale may not fit an int.
    const double width = std::round(region.width() * scale);
    const double height = std::round(region.height() * scale);
    if (width > kMaxSide || height > kMaxSide || width * height > double(kMaxPixels))
        return kTooLargeMessage;
    return QString();
}

QImage Render(const CCData& drawing, double scale)
{
    if (!CheckRenderSize(drawing, scale).isEmpty())
        return QImage();
    // Kept premultiplied: the checks and the encoders read it as it is, which
    // spares a conversion pass over what may be a very large image.
    const QRect region = CCanvasRenderer(drawing).RenderRegion(true);
    QImage image(CCanvasRenderer::ScaledSize(region.size(), scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QImage();   // too large to allocate
    image.setDotsPerMeterX(DotsPerMeter(scale));
    image.setDotsPerMeterY(DotsPerMeter(scale));
    // One band on one thread: Qt's raster engine fills gradients a few steps
    // differently in an image cut into bands, and pictures for the clipboard,
    // JPEG, BMP and transparent PNG keep the pixels of one whole painting.
    const int height = image.height();
    CBandPainter painter(drawing, region, scale, std::move(image), {0, height});
    return painter.TakeImage();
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

namespace {

// The trailing chunk that carries the project record; none when there is no
// record or it is too large to embed.
std::vector<CPngChunk> ProjectChunks(const QByteArray& projectRecord)
{
    const QByteArray data = CPngProjectChunk::ChunkData(projectRecord);
    if (data.isEmpty())
        return {};
    return {CPngChunk{QByteArray(CPngProjectChunk::kType, 4), data}};
}

} // namespace

CActionResult Save(QImage image, const QString& path, Format format, bool transparent,
                   const QByteArray& projectRecord)
{
    const CActionResult failed = CActionResult::Failure(kSaveFailedMessage, CActionResult::Icon::Error);
    if (image.isNull() || format == Format::None)
        return failed;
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
    CSafeFile file(path);
    if (!file.Open())
        return failed;
    bool written = false;
    if (format == Format::Png) {
        written = CPngWriter::Write(image, file.Device(), ProjectChunks(projectRecord));
    } else {
        QImageWriter writer(&file.Device(), TypeWord(format));
        // Line art and text need more than the encoder's default of 75,
        // which rings around every edge.
        if (format == Format::Jpeg)
            writer.setQuality(kJpegQuality);
        written = writer.write(image);
    }
    if (!written || !file.Commit())
        return failed;
    return CActionResult();
}

namespace {

// Paints an opaque canvas band by band on a pool thread (see Render) while
// this thread encodes the finished bands into a PNG file: with an opaque
// background under source-over items every pixel comes out opaque, so the
// RGB header can be written before the painting ends. Each band is checked
// all the same; should one hold a transparent pixel, the file is dropped and
// `image` keeps the whole picture for the ordinary path.
enum class StreamResult { Written, SaveFailed, NoImage, Transparent };

StreamResult StreamOpaquePng(const CCData& drawing, const QString& path, const COptions& options, QImage& image)
{
    const QRect region = CCanvasRenderer(drawing).RenderRegion(true);
    if (region.width() <= 0 || region.height() <= 0)
        return StreamResult::NoImage;
    QImage canvas(CCanvasRenderer::ScaledSize(region.size(), options.scale),
                  QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return StreamResult::NoImage;
    const int dotsPerMeter = DotsPerMeter(options.scale);
    canvas.setDotsPerMeterX(dotsPerMeter);
    canvas.setDotsPerMeterY(dotsPerMeter);
    const int width = canvas.width();
    const int height = canvas.height();
    // Each band is checked and encoded on the thread that painted it, so the
    // encoding runs in parallel too; this thread only writes the pieces.
    std::vector<int> starts = CBandPainter::EvenBands(height, kBandRows, kMaxBands);
    struct CEncoded
    {
        std::vector<CPngRows> pieces;
        std::vector<char> transparent;
    };
    auto encoded = std::make_shared<CEncoded>();
    encoded->pieces.resize(starts.size() - 1);
    encoded->transparent.resize(starts.size() - 1);
    CBandPainter painter(drawing, region, options.scale, std::move(canvas), std::move(starts),
                         [encoded](int band, const QImage& rows) {
                             const size_t b = static_cast<size_t>(band);
                             encoded->transparent[b] = HasTransparency(rows);
                             if (!encoded->transparent[b])
                                 encoded->pieces[b] = CPngWriter::EncodeRows(rows, 0, rows.height(), false);
                         });

    CSafeFile file(path);
    bool ok = file.Open();
    bool transparent = false;
    {
        CPngWriter writer(file.Device(), width, height, false);
        writer.SetDotsPerMeter(dotsPerMeter, dotsPerMeter);
        for (CPngChunk& chunk : ProjectChunks(options.projectRecord))
            writer.AddTrailingChunk(std::move(chunk));
        ok = ok && writer.Begin();
        for (int b = 0; b < painter.BandCount(); ++b) {
            painter.WaitForBand(b);   // every band, so the painters are done before returning
            const size_t band = static_cast<size_t>(b);
            if (encoded->transparent[band]) {
                transparent = true;
                ok = false;
            }
            if (ok)
                ok = writer.WriteEncodedRows(encoded->pieces[band]);
            encoded->pieces[band] = CPngRows();
        }
        ok = ok && writer.Finish();
    }
    image = painter.TakeImage();
    if (transparent || !ok) {
        file.Cancel();
        return transparent ? StreamResult::Transparent : StreamResult::SaveFailed;
    }
    return file.Commit() ? StreamResult::Written : StreamResult::SaveFailed;
}

} // namespace

CActionResult ExportTo(const CCData& drawing, const QString& path, const COptions& options)
{
    const QString size = CheckRenderSize(drawing, options.scale);
    if (!size.isEmpty())
        return CActionResult::Failure(size, CActionResult::Icon::Warning);
    QImage image;
    bool rendered = false;
    if (FormatForPath(path) == Format::Png && drawing.IsBackgroundOpaque()) {
        switch (StreamOpaquePng(drawing, path, options, image)) {
        case StreamResult::Written: return CActionResult();
        case StreamResult::SaveFailed:
            return CActionResult::Failure(kSaveFailedMessage, CActionResult::Icon::Error);
        case StreamResult::NoImage:
            return CActionResult::Failure(kCannotRenderMessage, CActionResult::Icon::Warning);
        case StreamResult::Transparent: rendered = true; break;
        }
    }
    if (!rendered)
        image = Render(drawing, options.scale);
    if (image.isNull())
        return CActionResult::Failure(kCannotRenderMessage, CActionResult::Icon::Warning);
    const bool transparent = HasTransparency(image);
    Format format = Format::None;
    const QString refusal = CheckTarget(path, transparent, &format);
    if (!refusal.isEmpty())
        return CActionResult::Failure(refusal, CActionResult::Icon::Warning);
    return Save(std::move(image), path, format, transparent, options.projectRecord);
}

} // namespace CImageExport
