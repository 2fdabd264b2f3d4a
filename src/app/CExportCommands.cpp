#include "CExportCommands.h"

#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "items/CCItemTypes.h"
#include "output/CHtmlExport.h"
#include "output/CImageExport.h"
#include "output/CVectorExport.h"
#include "platform/CUserMessage.h"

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

bool CExportCommands::UpdateCommandUI(int id, CCmdUI& ui) const
{
    if (id != ID_EXPORT_IMAGE && id != ID_EXPORT_HTML && id != ID_EXPORT_SVG && id != ID_EXPORT_PDF)
        return false;
    ui.Enable(true);
    return true;
}

void CExportCommands::OnExportImage()
{
    const QString written = CImageExport::RunCommand(*m_doc.GetData(), m_doc.GetImageExportPath(),
                                                     m_doc.GetPathName(), m_doc.GetSaveDialog());
    if (!written.isEmpty())
        m_doc.SetImageExportPath(written);
}

void CExportCommands::OnExportHtml()
{
    const CPlexaDoc::SaveDialog& dialog = m_doc.GetSaveDialog();
    if (!dialog)
        return;
    const QString path = dialog(CHtmlExport::DialogRequest(m_doc.GetHtmlExportPath()));
    if (path.isEmpty())
        return;   // cancelled
    m_doc.SetHtmlExportPath(path);

    const CHtmlExport::CPageResult result = CHtmlExport::Export(*m_doc.GetData(), path);
    const QString message = CHtmlExport::MessageFor(result);
    if (!message.isEmpty())
        CUserMessage::Show(message, CUserMessage::Icon::Warning);
    // A page that could not be written is not opened: the shell would show
    // an error or an older page under that name.
    if (result.written && CHtmlExport::OpenPageAfterExport()) {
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
    const CVectorExport::Format format = pdf ? CVectorExport::Format::Pdf : CVectorExport::Format::Svg;
    const QString path = dialog(CVectorExport::DialogRequest(format, m_doc.GetPathName()));
    if (path.isEmpty())
        return;   // cancelled
    const QString message = CVectorExport::ExportTo(*m_doc.GetData(), path);
    if (!message.isEmpty())
        CUserMessage::Show(message, CUserMessage::Icon::Error);
}

void CExportCommands::SetOpenPageHandler(std::function<void(const QString&)> handler)
{
    m_openPage = std::move(handler);
}
