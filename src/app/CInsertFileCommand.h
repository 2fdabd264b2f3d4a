#pragma once

#include "app/CCommandTarget.h"
#include "platform/CCommandIds.h"

#include <QPointF>
#include <QString>
#include <functional>

class CPlexaDoc;
struct CFileDialogDFRequest;

// 挿入 > 画像ファイル... (ID_INSERT_PICTURE_FILE): asks for a picture or a
// project file with the document's file dialog and inserts it as a dropped
// file would be inserted (the same reader, budget and placement rules), the
// picture or inset centred on the part of the canvas the window shows,
// selected, as one undo step.
class CInsertFileCommand : public CCommandTarget
{
public:
    // `visibleCentre`: the centre of the canvas part the window shows, in
    // canvas coordinates. `maxPixels`: the paste budget.
    CInsertFileCommand(CPlexaDoc& doc, std::function<QPointF()> visibleCentre, std::function<qint64()> maxPixels);

    bool OnCommand(int id) override;
    bool UpdateCommandUI(int id, CCmdUI& ui) override;

    // The dialog the command opens: picture types and project files, in the
    // drawing's folder (an untitled drawing: the folder last used).
    static CFileDialogDFRequest DialogRequest(const QString& documentPath);
    // Inserts the file at `path`; false (after telling the user) when it
    // gave nothing to insert.
    bool InsertFile(const QString& path);

    static const QString kNothingInsertedMessage;

private:
    CPlexaDoc& m_doc;
    std::function<QPointF()> m_visibleCentre;
    std::function<qint64()> m_maxPixels;
};
