/*
 * Combines the export commands, the arrange commands and the document's own commands into one
 * stop; each command is tried on them in that order.
 */
#include "CDocumentCommandTarget.h"

#include "document/CPlexaDoc.h"

#include <QGuiApplication>

// Shift is read from the live keyboard state when the command runs, not from any stored event.
CDocumentCommandTarget::CDocumentCommandTarget(CPlexaDoc& doc)
    : m_doc(doc), m_exports(doc),
      m_arrange(doc, [] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier); })
{
}

bool CDocumentCommandTarget::OnCommand(int id)
{
    return m_exports.OnCommand(id) || m_arrange.OnCommand(id) || m_doc.OnCommand(id);
}

bool CDocumentCommandTarget::UpdateCommandUI(int id, CCmdUI& ui)
{
    return m_exports.UpdateCommandUI(id, ui) || m_arrange.UpdateCommandUI(id, ui) || m_doc.UpdateCommandUI(id, ui);
}
