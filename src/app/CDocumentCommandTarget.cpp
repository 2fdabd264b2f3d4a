#include "CDocumentCommandTarget.h"

#include "document/CPlexaDoc.h"

CDocumentCommandTarget::CDocumentCommandTarget(CPlexaDoc& doc)
    : m_doc(doc), m_exports(doc)
{
}

bool CDocumentCommandTarget::OnCommand(int id)
{
    return m_exports.OnCommand(id) || m_doc.OnCommand(id);
}

bool CDocumentCommandTarget::UpdateCommandUI(int id, CCmdUI& ui)
{
    return m_exports.UpdateCommandUI(id, ui) || m_doc.UpdateCommandUI(id, ui);
}
