#pragma once

#include "platform/CActionResult.h"

#include <QImage>
#include <QString>

class CCData;
struct CFileDialogDFRequest;

// Saving the whole canvas as a PNG, JPEG or BMP file, by default at one image
// pixel per canvas pixel, or at a scale from 0.25 to 8 (painted at that
// size, never resampled; the file records the resolution, 96 dpi times the
// scale). Only PNG keeps transparency, so a drawing with any transparent
// pixel may only be written as PNG. A PNG also carries the project record
// (CPngProjectChunk), so that it opens again as the drawing. The editor's
// command and the headless exporter share these rules; the messages are the
// texts the user is shown (by the caller: nothing here shows or asks
// anything).
namespace CImageExport {

enum class Format { None, Png, Jpeg, Bmp };

// JPEG quality of every export (0...100).
constexpr int kJpegQuality = 90;

// The scales an export may use (image pixels per canvas pixel).
constexpr double kMinScale = 0.25;
constexpr double kMaxScale = 8.0;
// The largest image an export paints: 4 bytes a pixel, so about 1 GB, and
// no side longer than the painter's coordinates reach.
constexpr qint64 kMaxPixels = 256'000'000;
constexpr int kMaxSide = 32767;

// What an export writes besides the pixels.
struct COptions
{
    double scale = 1.0;
    // The project record embedded in a PNG (ignored for JPEG and BMP);
    // nothing is embedded when empty.
    QByteArray projectRecord;
};

extern const QString kCannotRenderMessage;
extern const QString kChangeToPngMessage;
extern const QString kTransparentNeedsPngMessage;
extern const QString kBadExtensionMessage;
extern const QString kSaveFailedMessage;
extern const QString kTooLargeMessage;
extern const QString kFilterAll;
extern const QString kFilterPngOnly;

// The format for a file name by its extension (from the last "." of the
// name, case ignored): .png, .jpg / .jpeg, .bmp; None for anything else.
Format FormatForPath(const QString& path);
// The image writer's type word: "png", "jpeg", "bmp".
QByteArray TypeWord(Format format);

// True when any pixel's alpha is below 255.
bool HasTransparency(const QImage& image);

// True for a finite scale within kMinScale ... kMaxScale.
bool IsValidScale(double scale);
// The resolution an export at `scale` records: 96 dpi times the scale.
int DotsPerMeter(double scale);
// Why the canvas cannot be painted at `scale` (kCannotRenderMessage for a
// canvas without area, kTooLargeMessage past the pixel budget), or an empty
// string when it can. Checked before any pixel is allocated.
QString CheckRenderSize(const CCData& drawing, double scale);

// The whole canvas with alpha (background and every item), premultiplied,
// at `scale` and carrying its resolution; null when CheckRenderSize refuses.
// Painted in one piece on a pool thread (CBandPainter), which has finished
// with the drawing when this returns.
QImage Render(const CCData& drawing, double scale = 1.0);

// The name the dialog proposes, split into folder-and-stem and extension
// (with its dot): the last exported file's, else the project's name with
// ".png", else an empty stem with ".png".
struct CProposal
{
    QString stem;
    QString extension;
};
CProposal ProposeName(const QString& imageExportPath, const QString& documentPath);

// The save dialog for a proposal: all three types, or PNG only for a
// transparent drawing. A transparent drawing's proposal must already end in
// ".png" (or nothing).
CFileDialogDFRequest DialogRequest(const CProposal& proposal, bool transparent);

// Why `path` cannot take this image (the message text), or an empty string
// when it can; `format` receives the format to write.
QString CheckTarget(const QString& path, bool transparent, Format* format = nullptr);

// Writes the image: with alpha as it is, or (not transparent) as an opaque
// copy so that encoders without alpha get plain pixels. The file is replaced
// only when the whole image was encoded. PNG files come from CPngWriter,
// JPEG and BMP from Qt's encoders with their default settings; the PNG gets
// `projectRecord` when one is given. A failure answers kSaveFailedMessage
// and leaves any earlier file as it was.
CActionResult Save(QImage image, const QString& path, Format format, bool transparent,
                   const QByteArray& projectRecord = QByteArray());

// Renders and writes to `path` with no questions (the command line): the
// message of the rule that refused or of the failure.
CActionResult ExportTo(const CCData& drawing, const QString& path, const COptions& options = COptions());

} // namespace CImageExport
