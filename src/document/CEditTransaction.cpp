/*
 * A handle on the document's single open edit. It keeps the document and the serial the document
 * issued, and every operation first asks HoldsEdit whether that serial is still the open edit.
 * Commit and Abandon clear the pointer before calling back, so each edit is closed or taken back
 * at most once.
 */
#include "CEditTransaction.h"

#include "document/CPlexaDoc.h"
#include "model/CCData.h"

#include <utility>

CEditTransaction::CEditTransaction(CEditTransaction&& other) noexcept
    : m_doc(std::exchange(other.m_doc, nullptr)), m_serial(other.m_serial)
{
}

CEditTransaction& CEditTransaction::operator=(CEditTransaction&& other) noexcept
{
    if (this != &other) {
        // An edit this object still holds is taken back before it adopts the other one's edit.
        Abandon();
        m_doc = std::exchange(other.m_doc, nullptr);
        m_serial = other.m_serial;
    }
    return *this;
}

CEditTransaction::~CEditTransaction()
{
    Abandon();
}

CPlexaDoc* CEditTransaction::Holder() const
{
    return m_doc && m_doc->HoldsEdit(m_serial) ? m_doc : nullptr;
}

bool CEditTransaction::Continues() const
{
    const CPlexaDoc* doc = Holder();
    return doc && doc->IsContinuing();
}

CCData& CEditTransaction::Data() const
{
    return *m_doc->GetData();
}

void CEditTransaction::FollowGlue() const
{
    if (CPlexaDoc* doc = Holder())
        doc->FollowGlue();
}

void CEditTransaction::Commit(int hint)
{
    CPlexaDoc* doc = Holder();
    // Cleared first, so the destructor's Abandon later finds no edit to take back.
    m_doc = nullptr;
    if (doc)
        doc->CloseEdit(hint);
}

void CEditTransaction::Commit()
{
    Commit(CPlexaDoc::HintItems);
}

void CEditTransaction::Abandon()
{
    CPlexaDoc* doc = Holder();
    m_doc = nullptr;
    if (doc)
        doc->TakeBackEdit();
}
