/*
 * Runs the export commands: picture, HTML page, SVG and PDF. Each one optionally asks a scale or
 * scope dialog, then asks the document's save dialog for a path, writes the file and shows the
 * result. A picture export checks the render size before rendering, and then checks the chosen
 * target. It switches to PNG when the picture has transparency and stores the drawing's record
 * inside a PNG of the whole drawing. The picture and HTML paths are remembered on the document.
 */
#include "CExportCommands.h"

#include "app/CShowResult.h"
#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "items/CCItemTypes.h"
#include "model/CCData.h"
#include "output/CCanvasRenderer.h"
#include "output/CHtmlExport.h"
#include "output/CImageExport.h"
#include "output/CVectorExport.h"
#include "platform/CUserMessage.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Shows the wait cursor while the canvas renders (nothing without a GUI).
class CWaitCursor
{
public:
    // Only a QGuiApplication can change the cursor, so in a non-GUI run the guard does nothing.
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
    // Copying is not allowed, so the cursor is restored exactly once for each override.
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_shown;
};

} // namespace

CExportCommands::CExportCommands(CPlexaDoc& doc)
    : m_doc(doc)
{
}

bool CExportCommands::OnCommand(int id)
{
    switch (id) {
    case ID_EXPORT_IMAGE: OnExportImage(); return true;
    case ID_EXPORT_HTML: OnExportHtml(); return true;
    case ID_EXPORT_SVG: OnExportVector(false); return true;
    case ID_EXPORT_PDF: OnExportVector(true); return true;
    default: return false;
    }
}

// All four exports are always enabled; any other id goes on to the next target.
bool CExportCommands::UpdateCommandUI(int id, CCmdUI& ui) const
{
    if (id != ID_EXPORT_IMAGE && id != ID_EXPORT_HTML && id != ID_EXPORT_SVG && id != ID_EXPORT_PDF)
        return false;
    ui.Enable(true);
    return true;
}

void CExportCommands::OnExportImage()
{
    using namespace CImageExport;
    const CCData& current = *m_doc.GetData();
    double scale = 1.0;
    std::shared_ptr<CCData> selection;
    // Without a scale dialog, the export uses scale 1 and the whole drawing.
    if (m_scaleDialog) {
        // An empty size means there is no selection, or the selection renders nothing.
        const QSize selectionSize =
            current.HasSelection() ? CCanvasRenderer(current).RenderRegion(false).size() : QSize();
        const std::optional<CScope> chosen = m_scaleDialog(QSize(current.width, current.height), selectionSize);
        if (!chosen)
            return;   // cancelled
        scale = chosen->scale;
        // A selection-only choice is honoured only when the selection actually has pixels to
        // render.
        if (chosen->selectionOnly && !selectionSize.isEmpty())
            selection = CCanvasRenderer(current).SelectionDrawing();
    }
    const CCData& drawing = selection ? *selection : current;
    // A canvas too large for the scale is refused before any pixel exists.
    const QString size = CheckRenderSize(drawing, scale);
    if (!size.isEmpty()) {
        CUserMessage::Show(size, CUserMessage::Icon::Warning);
        return;
    }
    QImage image;
    {
        CWaitCursor wait;
        image = Render(drawing, scale);
    }
    if (image.isNull()) {
        CUserMessage::Show(kCannotRenderMessage, CUserMessage::Icon::Warning);
        return;
    }
    const bool transparent = HasTransparency(image);

    CProposal proposal = ProposeName(m_doc.GetImageExportPath(), m_doc.GetPathName());
    // An empty proposed extension is left alone; only a non-PNG extension is switched to PNG.
    if (transparent && !proposal.extension.isEmpty()
        && proposal.extension.compare(u".png", Qt::CaseInsensitive) != 0) {
        CUserMessage::Show(kChangeToPngMessage, CUserMessage::Icon::Information);
        proposal.extension = QStringLiteral(".png");
    }

    const CPlexaDoc::SaveDialog& dialog = m_doc.GetSaveDialog();
    if (!dialog)
        return;
    const QString chosen = dialog(DialogRequest(proposal, transparent));
    if (chosen.isEmpty())
        return;   // cancelled

    Format format = Format::None;
    // CheckTarget also reports the format chosen from the path, which decides whether a project
    // record is embedded.
    const QString refusal = CheckTarget(chosen, transparent, &format);
    if (!refusal.isEmpty()) {
        CUserMessage::Show(refusal, CUserMessage::Icon::Warning);
        return;
    }
    // The PNG carries the drawing as it is now, with the path it is written to.
    // A picture of the selection carries no drawing: opened, it would not be
    // the drawing it came from.
    const QByteArray record =
        format == Format::Png && !selection ? m_doc.ProjectRecordForImage(chosen) : QByteArray();
    const CActionResult saved = Save(std::move(image), chosen, format, transparent, record);
    ShowResult(saved);
    // The path is remembered only after a successful save, so a failed write keeps the earlier
    // proposal.
    if (saved)
        m_doc.SetImageExportPath(chosen);
}

void CExportCommands::OnExportHtml()
{
    const CPlexaDoc::SaveDialog& dialog = m_doc.GetSaveDialog();
    if (!dialog)
        return;
    const QString path = dialog(CHtmlExport::DialogRequest(m_doc.GetHtmlExportPath(), m_doc.GetPathName()));
    if (path.isEmpty())
        return;   // cancelled
    // The HTML path is remembered before writing, even if the page then fails.
    m_doc.SetHtmlExportPath(path);

    const CHtmlExport::CPageResult result = CHtmlExport::Export(*m_doc.GetData(), path);
    ShowResult(CHtmlExport::Outcome(result));
    // A page that could not be written is not opened: the shell would show
    // an error or an older page under that name.
    if (result.written && CHtmlExport::OpenPageAfterExport()) {
        // A handler set through SetOpenPageHandler takes the place of CHtmlExport::OpenPage.
        if (m_openPage)
            m_openPage(path);
        else
            CHtmlExport::OpenPage(path);
    }
}

void CExportCommands::OnExportVector(bool pdf)
{
    const CPlexaDoc::SaveDialog& dialog = m_doc.GetSaveDialog();
    if (!dialog)
        return;
    const CCData& current = *m_doc.GetData();
    std::shared_ptr<CCData> selection;
    // The scope question is asked only when the selection renders a non-empty region; otherwise
    // the whole drawing is exported.
    if (m_scopeDialog && current.HasSelection() && !CCanvasRenderer(current).RenderRegion(false).isEmpty()) {
        // nullopt means the dialog was cancelled; true exports the selection only.
        const std::optional<bool> selectionOnly = m_scopeDialog(pdf);
        if (!selectionOnly)
            return;   // cancelled
        if (*selectionOnly)
            selection = CCanvasRenderer(current).SelectionDrawing();
    }
    const CVectorExport::Format format = pdf ? CVectorExport::Format::Pdf : CVectorExport::Format::Svg;
    const QString path = dialog(CVectorExport::DialogRequest(format, m_doc.GetPathName()));
    if (path.isEmpty())
        return;   // cancelled
    CActionResult written;
    {
        // A large drawing takes a while as PDF (translucent gradients are
        // painted as pictures).
        CWaitCursor wait;
        written = CVectorExport::ExportTo(selection ? *selection : current, path);
    }
    ShowResult(written);
}

void CExportCommands::SetOpenPageHandler(std::function<void(const QString&)> handler)
{
    m_openPage = std::move(handler);
}
