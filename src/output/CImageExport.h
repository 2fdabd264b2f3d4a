#pragma once

#include "platform/CActionResult.h"

#include <QImage>
#include <QString>

class CCData;
struct CFileDialogDFRequest;

// Saving the whole canvas as a PNG, JPEG or BMP file at one image pixel per
// canvas pixel. Only PNG keeps transparency, so a drawing with any
// transparent pixel may only be written as PNG. The editor's command and the
// headless exporter share these rules; the messages are the texts the user
// is shown (by the caller: nothing here shows or asks anything).
namespace CImageExport {

enum class Format { None, Png, Jpeg, Bmp };

// JPEG quality of every export (0...100).
constexpr int kJpegQuality = 90;

extern const QString kCannotRenderMessage;
extern const QString kChangeToPngMessage;
extern const QString kTransparentNeedsPngMessage;
extern const QString kBadExtensionMessage;
extern const QString kSaveFailedMessage;
extern const QString kFilterAll;
extern const QString kFilterPngOnly;

// The format for a file name by its extension (from the last "." of the
// name, case ignored): .png, .jpg / .jpeg, .bmp; None for anything else.
Format FormatForPath(const QString& path);
// The image writer's type word: "png", "jpeg", "bmp".
QByteArray TypeWord(Format format);

// True when any pixel's alpha is below 255.
bool HasTransparency(const QImage& image);

// The whole canvas with alpha (background and every item), premultiplied;
// null when the canvas has no area. The painting job owns a copy of the
// item list, so it never outlives what it uses.
QImage Render(const CCData& drawing);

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
// JPEG and BMP from Qt's encoders with their default settings. A failure
// answers kSaveFailedMessage and leaves any earlier file as it was.
CActionResult Save(QImage image, const QString& path, Format format, bool transparent);

// Renders and writes to `path` with no questions (the command line): the
// message of the rule that refused or of the failure.
CActionResult ExportTo(const CCData& drawing, const QString& path);

} // namespace CImageExport
