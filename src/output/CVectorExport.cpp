/*
 * Renders a drawing to SVG or PDF bytes in memory and writes them to a file. Both formats go
 * through PaintDrawing, which shifts the canvas so its top-left corner is the file's origin.
 * Before SVG text is returned, control characters XML cannot hold are removed, and each
 * font-family attribute is rewritten to a family list. PDF painting goes through CPdfPaintDevice,
 * and the text map it fills is applied to the finished bytes. ExportTo picks the format from the
 * extension and reports any failure with one message.
 */
#include "CVectorExport.h"

#include "document/CDefaultFolders.h"
#include "htmlwriter/CHtmlFontMapping.h"
#include "model/CCData.h"
#include "output/CCanvasRenderer.h"
#include "output/CPdfPaintDevice.h"
#include "output/CPdfTextMap.h"
#include "platform/CActionResult.h"
#include "platform/CProfile.h"
#include "platform/CSafeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <map>

namespace CVectorExport {

const QString kSvgFailedMessage = QStringLiteral("SVGファイルを作成できません。");
const QString kPdfFailedMessage = QStringLiteral("PDFファイルを作成できません。");

namespace {

// Canvas pixel centres lie on whole numbers; the file's origin is the
// canvas' top-left corner (-0.5, -0.5), as in the image export.
void PaintDrawing(QPainter& g, const CCData& drawing)
{
    g.setRenderHint(QPainter::Antialiasing, true);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // A canvas pixel centre sits on a whole number, so its edge is at -0.5; shifting by half a
    // unit puts that corner at (0, 0).
    g.translate(0.5, 0.5);
    CCanvasRenderer(drawing).PaintContents(g, drawing.GetCanvasRect(), true, false);
}

bool HasArea(const CCData& drawing)
{
    return drawing.width > 0 && drawing.height > 0;
}

// The font-family list for a face the painter named: the HTML export's
// family for it, then the face fontconfig really draws it with.
QString SvgFamily(const QString& face, const CProfile& profile,
                  std::map<QString, QString>& cache)
{
    // Each face is resolved once per export, because one face usually appears in many text runs.
    const auto it = cache.find(face);
    if (it != cache.end())
        return it->second;
    QString family = CHtmlFontMapping::FamilyFor(face, profile);
    const QString drawn = QFontInfo(QFont(face)).family();
    // The drawn face is put first, quoted, only when it differs from the named face and the list
    // lacks it. For example, face A mapped to "serif" but drawn with B gives 'B',serif.
    if (!drawn.isEmpty() && drawn != face && !family.contains(drawn))
        family = QStringLiteral("'%1',%2").arg(drawn, family);
    return cache.emplace(face, family).first->second;
}

// XML 1.0 allows no control characters but tab, line feed and carriage
// return, raw or as character references; a damaged text run may hold them.
QString WithoutXmlControlCharacters(QString svg)
{
    // Matches decimal references 0–8, 11–12 and 14–31 and hex references 0–8, b, c and 10–1f, with
    // any leading zeros: every control code except tab, line feed and carriage return.
    static const QRegularExpression reference(
        QStringLiteral("&#(?:0*(?:[0-8]|1[1-2]|1[4-9]|2[0-9]|3[01])|x0*(?:[0-8]|[bBcC]|1[0-9a-fA-F]));"));
    svg.remove(reference);
    // Raw control characters are removed after the references, so removing them cannot create a
    // new reference.
    svg.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
    });
    return svg;
}

QString MapFontFamilies(const QString& svg, const CProfile& profile)
{
    static const QRegularExpression attribute(QStringLiteral("font-family=\"([^\"]*)\""));
    std::map<QString, QString> cache;
    QString out;
    out.reserve(svg.size());
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = attribute.globalMatch(svg); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The text between matches is copied unchanged, so only the attribute values change.
        out += QStringView(svg).mid(from, m.capturedStart() - from);
        const QString face = m.captured(1);
        // The new value is HTML-escaped because it can hold quote characters that would end the
        // attribute.
        out += u"font-family=\"" + SvgFamily(face, profile, cache).toHtmlEscaped() + u'"';
        from = m.capturedEnd();
    }
    // Whatever follows the last match, or the whole text when nothing matched, is appended here.
    out += QStringView(svg).mid(from);
    return out;
}

} // namespace

Format FormatForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(u"svg", Qt::CaseInsensitive) == 0)
        return Format::Svg;
    if (suffix.compare(u"pdf", Qt::CaseInsensitive) == 0)
        return Format::Pdf;
    return Format::None;
}

QByteArray RenderSvg(const CCData& drawing, const CProfile& profile)
{
    if (!HasArea(drawing))
        return QByteArray();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    // Size and view box are both the canvas size, so one SVG unit is one canvas pixel.
    generator.setSize(QSize(drawing.width, drawing.height));
    generator.setViewBox(QRect(0, 0, drawing.width, drawing.height));
    generator.setResolution(96);
    generator.setTitle(QStringLiteral("プレクサ"));
    {
        QPainter g;
        if (!g.begin(&generator))
            return QByteArray();
        PaintDrawing(g, drawing);
    }
    // Control characters are removed before the families are rewritten, so the rewrite works on
    // text that is valid XML.
    const QString svg = MapFontFamilies(WithoutXmlControlCharacters(QString::fromUtf8(buffer.data())), profile);
    return svg.toUtf8();
}

QByteArray RenderPdf(const CCData& drawing)
{
    if (!HasArea(drawing))
        return QByteArray();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CPdfTextMap textMap;
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("プレクサ"));
        // At 72 dots per inch a device pixel is one point, and the page is set in points to the
        // canvas size.
        writer.setResolution(72);   // one point per canvas pixel
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(QSizeF(drawing.width, drawing.height), QPageSize::Point, QString(),
                                     QPageSize::ExactMatch));
        QPainter page;
        if (!page.begin(&writer))
            return QByteArray();
        // Through a device that keeps translucent gradient fills, which the
        // writer's shadings would make opaque.
        CPdfPaintDevice device(page, &textMap);
        QPainter g;
        if (!g.begin(&device))
            return QByteArray();
        PaintDrawing(g, drawing);
    }
    // The writer's character maps lose or misname text; give its fonts the
    // characters each glyph was drawn for.
    QByteArray pdf = buffer.data();
    // The text map was filled while painting through the device and is applied to the finished
    // file's bytes.
    textMap.Repair(pdf);
    return pdf;
}

CActionResult ExportTo(const CCData& drawing, const QString& path)
{
    const Format format = FormatForPath(path);
    // Any format other than PDF, including an unknown extension, reports the SVG message.
    const CActionResult failed =
        CActionResult::Failure(format == Format::Pdf ? kPdfFailedMessage : kSvgFailedMessage, CActionResult::Icon::Error);
    if (format == Format::None)
        return failed;
    const QByteArray bytes = format == Format::Svg ? RenderSvg(drawing, CProfile()) : RenderPdf(drawing);
    // A canvas without area produces no bytes and is reported as a failure.
    if (bytes.isEmpty() || !CSafeFile::WriteWhole(path, bytes))
        return failed;
    return CActionResult();
}

CFileDialogDFRequest DialogRequest(Format format, const QString& documentPath)
{
    const bool svg = format == Format::Svg;
    const QString extension = svg ? QStringLiteral("svg") : QStringLiteral("pdf");
    CFileDialogDFRequest request;
    request.folderKey = svg ? QStringLiteral("SvgOut") : QStringLiteral("PdfOut");
    request.defaultExtension = extension;
    if (!documentPath.isEmpty()) {
        const QFileInfo project(documentPath);
        // The proposal keeps the project's folder and drops only its last suffix:
        // "dir/plan.v2.ext" becomes "dir/plan.v2.svg".
        request.initialName = project.dir().filePath(project.completeBaseName() + u'.' + extension);
    }
    request.filter = svg ? QStringLiteral("SVGファイル (*.svg)|*.svg|すべてのファイル (*.*)|*.*||")
                         : QStringLiteral("PDFファイル (*.pdf)|*.pdf|すべてのファイル (*.*)|*.*||");
    request.title = svg ? QStringLiteral("SVGファイル出力") : QStringLiteral("PDFファイル出力");
    return request;
}

} // namespace CVectorExport
