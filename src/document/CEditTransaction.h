#pragma once

#include <QtGlobal>

class CCData;
class CPlexaDoc;

// One undoable edit of the drawing, from CPlexaDoc::OpenEdit until it is
// committed. Committing closes the edit: the views, the title, the modified
// mark and a recovery snapshot that fell due follow. Destroying it
// uncommitted (an early return, an exception, Escape during a drag) abandons
// it: the drawing, the undo history and the modified mark are again exactly
// what they were before it was opened.
//
// At most one edit is open at a time; it is move-only, so a gesture can hold
// it from the press to the release. A default-constructed transaction holds
// no edit.
class [[nodiscard]] CEditTransaction
{
public:
    CEditTransaction() = default;
    CEditTransaction(CEditTransaction&& other) noexcept;
    CEditTransaction& operator=(CEditTransaction&& other) noexcept;
    CEditTransaction(const CEditTransaction&) = delete;
    CEditTransaction& operator=(const CEditTransaction&) = delete;
    ~CEditTransaction();

    bool IsOpen() const { return Holder() != nullptr; }
    // The edit continues the undo step before it (same change kind), so
    // undo takes back both together.
    bool Continues() const;
    // The drawing being edited: the document's current one, which opening
    // the edit may have replaced by a new snapshot.
    CCData& Data() const;

    // Puts the glued line ends back on the items they are glued to, after
    // a step of a gesture that moves or reshapes items; committing does it
    // too.
    void FollowGlue() const;

    // Closes the edit; the views are refreshed with `hint` (CPlexaDoc's view
    // hints). Nothing happens when no edit is held.
    void Commit(int hint);
    void Commit();
    // Takes the edit back whole, as destroying it does.
    void Abandon();

private:
    friend class CPlexaDoc;
    CEditTransaction(CPlexaDoc& doc, quint64 serial) : m_doc(&doc), m_serial(serial) {}
    // The document, while it still holds this transaction's edit.
    CPlexaDoc* Holder() const;

    CPlexaDoc* m_doc = nullptr;
    quint64 m_serial = 0;
};
