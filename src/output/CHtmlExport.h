#pragma once

#include "platform/CActionResult.h"

#include <QString>
#include <QStringView>

class CCData;
class CHtmlImageStore;
class CHtmlOutputFile;
struct CFileDialogDFRequest;

// The HTML export: one page with a canvas of the drawing's size painted by
// generated script, hidden image elements for the pictures (copied into the
// "plexa_images" folder beside the page), and comments marking the part a
// user copies into another page.
namespace CHtmlExport {

extern const QString kImagesFailedMessage;   // "画像ファイルを書き込めません。"
extern const QString kPageFailedMessage;
extern const QString kFilter;
extern const QString kDialogTitle;

// The page's canvas id: its file name without folder and extension.
QString CanvasIdFor(const QString& pagePath);

// Text for an HTML attribute value or comment: &, <, >, " and ' become
// character references; everything else stays as it is.
QString HtmlText(QStringView text);
// A single-quoted script string for an id: quotes, backslash, "<" and line
// breaks are escaped so the literal cannot end early or close the script
// element; ordinary names come out unchanged between the quotes.
QString QuotedScriptId(QStringView text);

struct CPageResult
{
    bool written = false;         // the whole page is on disk
    bool imagesFailed = false;    // a picture could not be read or written
};

// Writes the page for `drawing` (already cleaned up) through `file`, with
// pictures going to `images` (may be null).
CPageResult WritePage(const CCData& drawing, CHtmlOutputFile& file, const QString& canvasId,
                      CHtmlImageStore* images);
// Writes the page file at `pagePath` with its image folder. The file is
// replaced only when the whole page was written and every picture it uses
// is in the image folder; when a picture could not be written there the
// earlier page stays and `written` is false. (A picture whose source cannot
// be read is left out of a page that still completes.)
CPageResult WritePage(const CCData& drawing, const QString& pagePath);

// A cleaned-up copy of `drawing` written to `pagePath`: invisible, degenerate
// and off-canvas items are left out and nothing is selected.
CPageResult Export(const CCData& drawing, const QString& pagePath);

// The message for a result, or an empty string when everything was written.
QString MessageFor(const CPageResult& result);
// The result as the message the user is shown.
CActionResult Outcome(const CPageResult& result);

// The save dialog of the command, starting at the last exported page.
// Never exported (`htmlExportPath` empty), a saved drawing proposes its own
// name with ".html" in its own folder.
CFileDialogDFRequest DialogRequest(const QString& htmlExportPath, const QString& documentPath = QString());

// "Settings"/"OpenHTMLFile": open the page after an export (default on).
bool OpenPageAfterExport();
// Opens a written page with the system's default handler.
void OpenPage(const QString& pagePath);

} // namespace CHtmlExport
