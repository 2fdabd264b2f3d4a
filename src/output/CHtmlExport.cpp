/*
 * Writes a drawing as an HTML page whose canvas element is painted by generated script, plus the
 * helpers the export command uses. Export cleans up a shallow copy. WritePage(path) opens a
 * CSafeFile and a CHtmlImageFolder beside the page. WritePage(file) writes the markup: a pre-pass
 * lets the background and the items register their resources with CHtmlGenContext, and the
 * resource tables, the background and the items are then emitted as script. The result flags feed
 * MessageFor and Outcome.
 */
#include "CHtmlExport.h"

#include "document/CDefaultFolders.h"
#include "htmlwriter/CHtmlFormat.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "htmlwriter/CHtmlOutputFile.h"
#include "model/CCData.h"
#include "output/CHtmlImageFolder.h"
#include "platform/CProfile.h"
#include "platform/CSafeFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace CHtmlExport {

const QString kImagesFailedMessage = QStringLiteral("画像ファイルを書き込めません。");
const QString kPageFailedMessage = QStringLiteral("HTMLファイルを作成できません。");
const QString kFilter = QStringLiteral("htmlファイル (*.html)|*.html|すべてのファイル (*.*)|*.*||");
const QString kDialogTitle = QStringLiteral("HTMLファイル出力");

namespace {

const QString kPageHead = QStringLiteral(
    "<!DOCTYPE html>\r\n\r\n<html lang=\"ja\">\r\n<head>\r\n<meta charset=\"utf-8\" />\r\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0, minimum-scale=1.0, "
    "maximum-scale=4.0\" />\r\n<title></title>\r\n</head>\r\n<body style=\"background-color:gray\">\r\n");

void AppendHexEscape(QString& out, char16_t c)
{
    static const char hex[] = "0123456789abcdef";
    out += u"\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(hex[(c >> shift) & 0xF]);
}

} // namespace

QString CanvasIdFor(const QString& pagePath)
{
    // completeBaseName drops only the last suffix: a page named my.page.html gets the id my.page.
    return QFileInfo(pagePath).completeBaseName();
}

QString HtmlText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += u"&amp;"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'"': out += u"&quot;"; break;
        case u'\'': out += u"&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

QString QuotedScriptId(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\'' || c == u'\\') {
            out += u'\\';
            out += QChar(c);
        } else if (c < 0x20 || c == u'<' || c == 0x2028 || c == 0x2029) {
            AppendHexEscape(out, c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += QChar(c);
            out += text[++i];
        } else if (QChar::isSurrogate(c)) {
            AppendHexEscape(out, c);   // an unpaired half has no UTF-8 form
        } else {
            out += QChar(c);
        }
    }
    out += u'\'';
    return out;
}

CPageResult WritePage(const CCData& drawing, CHtmlOutputFile& file, const QString& canvasId,
                      CHtmlImageStore* images)
{
    CPageResult result;
    const QString idText = HtmlText(canvasId);
    auto raw = [&file](const QString& text) { file.WriteRaw(text); };

    file.WriteBytes(QByteArrayLiteral("\xEF\xBB\xBF"));
    // The rectangle starts at -0.5 because the script below translates by 0.5, which puts canvas
    // pixel centres on whole pixels of the canvas element.
    CHtmlGenContext context(file, canvasId, QRectF(-0.5, -0.5, drawing.width, drawing.height), images);
    raw(kPageHead);
    raw(u"\r\n<!-- ↓↓↓【" + idText + u"】ここからコピーしてください ↓↓↓ -->\r\n");
    raw(u"<canvas id=\"" + idText + u"\" width=\"" + QString::number(drawing.width)
                  + u"\" height=\"" + QString::number(drawing.height)
                  + u"\" style=\"max-width:100%\"></canvas>\r\n");

    // Pre-pass: gradients, fonts, pictures and the text helper the items use.
    // Pictures are copied into the image folder here.
    const QRectF canvasRect = drawing.GetCanvasRect();
    // This pass runs before EmitResourceTables, so the tables emitted there already hold what the
    // background fill and the items use.
    drawing.background.RegisterHtmlGradient(context);
    for (const std::shared_ptr<CCItem>& item : drawing.items) {
        item->PrepareHtml(context);
        item->PrepareLabelHtml(context);
    }

    const QStringList imageNames = context.ImageFileNames();
    result.imagesFailed = context.HasFailedImages();
    // A failed picture still counts as using images, so the script waits for the window load event
    // instead of DOMContentLoaded.
    const bool usesImages = !imageNames.isEmpty() || result.imagesFailed;
    if (usesImages) {
        // Scripts run once the pictures have loaded, so drawImage finds them.
        raw(QStringLiteral(
            "<div style=\"display:none\">\r\n"
            "<!-- ↓↓↓ 中で使用している画像ファイル（サイトに置いてください） ↓↓↓ -->\r\n"));
        for (const QString& name : imageNames) {
            raw(u"<img id=\"" + HtmlText(CHtmlFormat::ImageElementId(canvasId, name))
                          + u"\" src=\"" + CHtmlImageFolder::FolderName() + u'/' + HtmlText(name)
                          + u"\" />\r\n");
        }
        raw(QStringLiteral("</div>\r\n"));
    }

    raw(QStringLiteral("<script>\r\n"));
    context.Script(u"window.addEventListener('" + (usesImages ? QStringLiteral("load") : QStringLiteral("DOMContentLoaded"))
                   + u"',function(){\r\n'use strict';\r\nvar x=document.getElementById("
                   + QuotedScriptId(canvasId) + u").getContext('2d');\r\nx.translate(0.5,0.5);\r\n");
    context.EmitResourceTables();

    // A transparent background emits no fill, so the page's gray body shows through the canvas.
    if (!drawing.IsBackgroundTransparent()) {
        // The gradient line of a gradient background spans the canvas.
        context.BeginPath();
        context.Rect(canvasRect);
        drawing.background.EmitHtmlFill(context, canvasRect, 0.0f);
        context.Fill();
    }
    for (const std::shared_ptr<CCItem>& item : drawing.items) {
        item->EmitHtml(context);
        item->EmitLabelHtml(context);
    }

    context.Script(QStringLiteral("});\r\n"));
    file.CompleteScriptLine();
    raw(u"</script>\r\n<!-- ↑↑↑【" + idText + u"】ここまでコピーしてください ↑↑↑ -->\r\n\r\n"
                  u"</body>\r\n</html>\r\n");
    result.written = file.Close();
    return result;
}

CPageResult WritePage(const CCData& drawing, const QString& pagePath)
{
    // The page is written beside its final name and moved there at the end,
    // once its pictures are all in the image folder: a failed export leaves
    // any earlier page intact.
    CSafeFile target(pagePath);
    if (!target.Open())
        return {};
    CHtmlImageFolder images(pagePath);
    CPageResult result;
    {
        // The output file lives in its own scope, so it is finished with the device before the
        // CSafeFile is committed or cancelled.
        CHtmlOutputFile file(target.Device());
        result = WritePage(drawing, file, CanvasIdFor(pagePath), &images);
    }
    // A picture that could not be written into the folder cancels the page even though the markup
    // completed, so the earlier page stays. An unreadable source only sets imagesFailed, and the
    // page is still committed.
    if (!result.written || images.WriteFailed()) {
        target.Cancel();
        result.written = false;
        return result;
    }
    result.written = target.Commit();
    return result;
}

CPageResult Export(const CCData& drawing, const QString& pagePath)
{
    // Cleanup runs on a shallow copy, so the open drawing keeps its items and its selection.
    const std::shared_ptr<CCData> copy = drawing.ShallowCopy();
    copy->SaveCleanup();
    return WritePage(*copy, pagePath);
}

QString MessageFor(const CPageResult& result)
{
    // imagesFailed is checked first, so when both flags report a problem the picture message is
    // the one shown.
    if (result.imagesFailed)
        return kImagesFailedMessage;
    if (!result.written)
        return kPageFailedMessage;
    return QString();
}

CActionResult Outcome(const CPageResult& result)
{
    const QString message = MessageFor(result);
    if (message.isEmpty())
        return CActionResult();
    return CActionResult::Failure(message, CActionResult::Icon::Warning);
}

CFileDialogDFRequest DialogRequest(const QString& htmlExportPath, const QString& documentPath)
{
    CFileDialogDFRequest request;
    request.folderKey = QStringLiteral("HtmlOut");
    request.save = true;
    request.defaultExtension = QStringLiteral("html");
    request.initialName = htmlExportPath;
    // Never exported: the page goes beside the saved drawing, under its name.
    if (htmlExportPath.isEmpty() && !documentPath.isEmpty()) {
        const QFileInfo project(documentPath);
        request.initialName =
            QDir::toNativeSeparators(project.dir().filePath(project.completeBaseName() + QStringLiteral(".html")));
    }
    request.filter = kFilter;
    request.filterIndex = 1;
    request.title = kDialogTitle;
    request.overwritePrompt = true;
    return request;
}

bool OpenPageAfterExport()
{
    // Any nonzero stored value opens the page, and a missing key reads as 1.
    return CProfile().GetInt(QStringLiteral("Settings"), QStringLiteral("OpenHTMLFile"), 1) != 0;
}

void OpenPage(const QString& pagePath)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(pagePath).absoluteFilePath()));
}

} // namespace CHtmlExport
