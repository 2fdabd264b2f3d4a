#pragma once

#include "app/CArrangeCommands.h"
#include "app/CCommandTarget.h"
#include "app/CExportCommands.h"

class CPlexaDoc;

// The document's stop on the command route: the document's own commands
// (save, undo, delete, order ...) and the export and arrange commands that
// work on it.
class CDocumentCommandTarget : public CCommandTarget
{
public:
    explicit CDocumentCommandTarget(CPlexaDoc& doc);

    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CCmdUI& ui) override;

    CExportCommands& Exports() { return m_exports; }

private:
    CPlexaDoc& m_doc;
    CExportCommands m_exports;
    CArrangeCommands m_arrange;
};
