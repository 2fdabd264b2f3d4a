#pragma once

#include <QByteArray>
#include <QString>

class CActionResult;

class CCData;
class CProfile;
struct CFileDialogDFRequest;

// The drawing as a vector file: an SVG image or a one-page PDF, in both cases
// exactly the canvas size (one unit per canvas pixel; a PDF point per pixel).
// The items draw themselves through the painter as they do for the PNG
// export, so shapes, lines and text stay vectors, pictures are embedded and
// gradients and transparency are kept. SVG text names the font families the
// HTML export would write, followed by the face the program really draws
// with, so another renderer finds the same letters.
namespace CVectorExport {

enum class Format { None, Svg, Pdf };

extern const QString kSvgFailedMessage;
extern const QString kPdfFailedMessage;

// By the extension of the file name (case ignored): .svg, .pdf; None otherwise.
Format FormatForPath(const QString& path);

// The whole file in memory; an empty array when the canvas has no area.
QByteArray RenderSvg(const CCData& drawing, const CProfile& profile);
QByteArray RenderPdf(const CCData& drawing);

// Renders and writes `path` (replaced only when the whole file was written).
CActionResult ExportTo(const CCData& drawing, const QString& path);

// The save dialog of the command for `format`, proposing the project's name.
CFileDialogDFRequest DialogRequest(Format format, const QString& documentPath);

} // namespace CVectorExport
