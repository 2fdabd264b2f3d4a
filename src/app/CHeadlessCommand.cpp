#include "CHeadlessCommand.h"

#include "document/CPlexaDoc.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "model/CProjectInfo.h"
#include "output/CCanvasRenderer.h"
#include "output/CHtmlExport.h"
#include "output/CImageExport.h"
#include "output/CVectorExport.h"
#include "platform/CSafeFile.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <algorithm>
#include <optional>
#include <cstdio>

namespace CHeadlessCommand {

namespace {

const QStringList kHeadlessOptions = {
    QStringLiteral("--info"), QStringLiteral("--help"), QStringLiteral("-h"),
    QStringLiteral("--help-all"), QStringLiteral("--version"), QStringLiteral("-v"),
    QStringLiteral("--scale"),   // only with --export; alone it is an error, never the editor
};

void PrintError(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

int RunInfo(const QString& path)
{
    CProjectData project;
    QString error;
    if (!project.LoadFromFile(path, &error)) {
        PrintError(QStringLiteral("%1: cannot load: %2").arg(path, error));
        return 1;
    }
    // The writer gathers large pieces itself; they go straight to the stream.
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) || !CProjectInfo::Write(project, out)
        || !out.flush()) {
        PrintError(QStringLiteral("%1: cannot write the description").arg(path));
        return 1;
    }
    return 0;
}

// Options that render or measure (fonts, painting): they run on an offscreen
// graphics application. Loading a drawing renders its inset drawings and
// picture previews, so --info is one of them.
const QStringList kGraphicsOptions = {
    QStringLiteral("--export"),
    QStringLiteral("--info"),
    QStringLiteral("--thumbnail"),
};

// The largest thumbnail side a file manager may ask for.
constexpr int kMaxThumbnailSize = 4096;

// A message meant for a message box, as one line.
QString OneLine(const QString& text)
{
    return text.simplified();
}

enum class ExportKind { Project, Image, Html, Vector, Unsupported };

ExportKind KindForOutput(const QString& output)
{
    if (CPlexaDoc::HasProjectExtension(output))
        return ExportKind::Project;
    if (CImageExport::FormatForPath(output) != CImageExport::Format::None)
        return ExportKind::Image;
    if (QFileInfo(output).suffix().compare(u"html", Qt::CaseInsensitive) == 0)
        return ExportKind::Html;
    if (CVectorExport::FormatForPath(output) != CVectorExport::Format::None)
        return ExportKind::Vector;
    return ExportKind::Unsupported;
}

// The scale of --scale: a plain decimal number within the export's range.
std::optional<double> ParseScale(const QString& text)
{
    bool ok = false;
    const double scale = text.trimmed().toDouble(&ok);
    if (!ok || !CImageExport::IsValidScale(scale))
        return std::nullopt;
    return scale;
}

// Writes the loaded drawing to output the way the editor's commands do, with
// every question answered by its default. A PNG carries the project record
// as the editor's export writes it.
CActionResult WriteOutput(CPlexaDoc& doc, ExportKind kind, const QString& output, double scale)
{
    switch (kind) {
    case ExportKind::Project: return doc.DoSave(output, true);
    case ExportKind::Image: {
        CImageExport::COptions options;
        options.scale = scale;
        if (CImageExport::FormatForPath(output) == CImageExport::Format::Png)
            options.projectRecord = doc.ProjectRecordForImage(QFileInfo(output).absoluteFilePath());
        return CImageExport::ExportTo(*doc.GetData(), output, options);
    }
    case ExportKind::Html: return CHtmlExport::Outcome(CHtmlExport::Export(*doc.GetData(), output));
    case ExportKind::Vector: return CVectorExport::ExportTo(*doc.GetData(), output);
    case ExportKind::Unsupported: break;
    }
    return CActionResult();
}

int RunExport(const QString& output, const QStringList& inputs, const std::optional<QString>& scaleText)
{
    if (inputs.size() != 1) {
        PrintError(QStringLiteral("--export needs exactly one input file"));
        return 1;
    }
    const QString& input = inputs.first();
    const ExportKind kind = KindForOutput(output);
    if (kind == ExportKind::Unsupported) {
        PrintError(QStringLiteral("%1: cannot export: unsupported output type "
                                  "(use .png, .jpg, .jpeg, .bmp, .html, .svg, .pdf or %2)")
                       .arg(output, QLatin1String(CProjectData::kExtension)));
        return 1;
    }
    double scale = 1.0;
    if (scaleText) {
        const std::optional<double> parsed = ParseScale(*scaleText);
        if (!parsed) {
            PrintError(QStringLiteral("--scale: \"%1\" is not a number from %2 to %3")
                           .arg(*scaleText)
                           .arg(CImageExport::kMinScale)
                           .arg(CImageExport::kMaxScale));
            return 1;
        }
        if (kind != ExportKind::Image) {
            PrintError(QStringLiteral("--scale applies only to .png, .jpg, .jpeg and .bmp output"));
            return 1;
        }
        scale = *parsed;
    }

    // The messages the editor would show become the reason printed for a
    // failure.
    CPlexaDoc doc;
    const CActionResult opened = doc.OnOpenDocument(input);
    if (!opened) {
        PrintError(QStringLiteral("%1: cannot load: %2").arg(input, OneLine(opened.Message())));
        return 1;
    }
    const CActionResult written = WriteOutput(doc, kind, output, scale);
    if (!written) {
        const QString reason = kind == ExportKind::Project
            ? QStringLiteral("cannot save: ") + OneLine(written.Message())
            : OneLine(written.Message());
        PrintError(QStringLiteral("%1: %2").arg(output, reason));
        return 1;
    }
    return 0;
}

// A preview of the drawing whose longer side is `size` pixels, painted at that
// scale (never at full size first, so a huge canvas costs no more than a
// small one), written as PNG.
int RunThumbnail(const QString& sizeText, const QStringList& files)
{
    bool ok = false;
    const int size = sizeText.toInt(&ok);
    if (!ok || size < 1 || size > kMaxThumbnailSize) {
        PrintError(QStringLiteral("--thumbnail: size must be a whole number from 1 to %1").arg(kMaxThumbnailSize));
        return 1;
    }
    if (files.size() != 2) {
        PrintError(QStringLiteral("--thumbnail needs an input project and an output PNG"));
        return 1;
    }
    CPlexaDoc doc;
    const CActionResult opened = doc.OnOpenDocument(files.at(0));
    if (!opened) {
        PrintError(QStringLiteral("%1: cannot load: %2").arg(files.at(0), OneLine(opened.Message())));
        return 1;
    }
    const CCData& data = *doc.GetData();
    if (data.width <= 0 || data.height <= 0) {
        PrintError(QStringLiteral("%1: the canvas has no area").arg(files.at(0)));
        return 1;
    }
    const double scale = double(size) / std::max(data.width, data.height);
    const QSize pixels(std::max(1, qRound(data.width * scale)), std::max(1, qRound(data.height * scale)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter g(&image);
        g.setRenderHint(QPainter::Antialiasing);
        g.setRenderHint(QPainter::SmoothPixmapTransform);
        g.scale(scale, scale);
        g.translate(0.5, 0.5);
        CCanvasRenderer(data).PaintContents(g, QRectF(-0.5, -0.5, data.width, data.height), true, false);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "png")
        || !CSafeFile::WriteWhole(files.at(1), png)) {
        PrintError(QStringLiteral("%1: cannot write the thumbnail").arg(files.at(1)));
        return 1;
    }
    return 0;
}

} // namespace

Mode SelectMode(const QStringList& arguments)
{
    Mode mode = Mode::Editor;
    for (const QString& arg : arguments.mid(1)) {
        for (const QString& option : kHeadlessOptions) {
            if (arg == option || arg.startsWith(option + QLatin1Char('=')))
                mode = Mode::CoreOnly;
        }
    }
    // Rendering wins over the plain modes: --export with --info still needs fonts.
    for (const QString& arg : arguments.mid(1)) {
        for (const QString& option : kGraphicsOptions) {
            if (arg == option || arg.startsWith(option + QLatin1Char('=')))
                mode = Mode::Graphics;
        }
    }
    return mode;
}

int Run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Diagram editor. Without options it opens the editor."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption infoOption(
        QStringLiteral("info"), QStringLiteral("Print a JSON description of <file> and exit."),
        QStringLiteral("file"));
    parser.addOption(infoOption);
    const QCommandLineOption exportOption(
        QStringLiteral("export"),
        QStringLiteral("Load <file> and write it to <out>: a project (.PlexaProject), an image "
                       "(.png, .jpg, .jpeg, .bmp), an HTML page (.html, pictures in plexa_images "
                       "beside it) or a vector file of the canvas (.svg, .pdf)."),
        QStringLiteral("out"));
    parser.addOption(exportOption);
    const QCommandLineOption scaleOption(
        QStringLiteral("scale"),
        QStringLiteral("With --export to an image: image pixels per canvas pixel, from 0.25 to 8 "
                       "(default 1). The drawing is painted at that size and the file records "
                       "96 dpi times the scale."),
        QStringLiteral("factor"));
    parser.addOption(scaleOption);
    const QCommandLineOption thumbnailOption(
        QStringLiteral("thumbnail"),
        QStringLiteral("Write a PNG preview of <file> whose longer side is <size> pixels to <out> "
                       "(arguments: --thumbnail <size> <file> <out>)."),
        QStringLiteral("size"));
    parser.addOption(thumbnailOption);
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Project file to open."),
                                 QStringLiteral("[file]"));
    parser.process(arguments);   // handles --help and --version, and exits on errors

    if (parser.isSet(scaleOption) && !parser.isSet(exportOption)) {
        PrintError(QStringLiteral("--scale needs --export"));
        return 1;
    }
    if (!parser.isSet(infoOption) && !parser.isSet(exportOption) && !parser.isSet(thumbnailOption))
        return -1;
    // Picture items copy their pictures into the picture store while a
    // drawing loads; the store cleans up after itself when the command ends.
    CNBMSMan store;
    CNBMSMan::SetApplicationStore(&store);
    int status = -1;
    if (parser.isSet(infoOption))
        status = RunInfo(parser.value(infoOption));
    else if (parser.isSet(exportOption))
        status = RunExport(parser.value(exportOption), parser.positionalArguments(),
                           parser.isSet(scaleOption) ? std::optional<QString>(parser.value(scaleOption))
                                                     : std::nullopt);
    else if (parser.isSet(thumbnailOption))
        status = RunThumbnail(parser.value(thumbnailOption), parser.positionalArguments());
    // Nothing of the command may still run while the store and the
    // application go away.
    QThreadPool::globalInstance()->waitForDone();
    return status;
}

} // namespace CHeadlessCommand
