/*
 * Implements the insert-file command. It is enabled only while the document has data and a file
 * dialog callback. On the command it builds a dialog request and runs the document's dialog, then
 * inserts the chosen path. The path is wrapped in mime data exactly like a dropped file, so
 * CCDataGetter reads it under the same pixel budget. The items are placed around the visible
 * centre, or the canvas centre when no callback is given. When the file yields nothing, the user
 * gets a warning.
 */
#include "CInsertFileCommand.h"

#include "app/CCommandTarget.h"
#include "document/CCDataGetter.h"
#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "model/CCImageItemTools.h"
#include "model/CProjectData.h"
#include "platform/CUserMessage.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

const QString CInsertFileCommand::kNothingInsertedMessage =
    QStringLiteral("ファイルを挿入できませんでした。\r\n\r\n画像ファイルまたはプレクサのファイルを指定してください。");

CInsertFileCommand::CInsertFileCommand(CPlexaDoc& doc, std::function<QPointF()> visibleCentre,
                                       std::function<qint64()> maxPixels)
    : m_doc(doc), m_visibleCentre(std::move(visibleCentre)), m_maxPixels(std::move(maxPixels))
{
}

bool CInsertFileCommand::UpdateCommandUI(int id, CCmdUI& ui)
{
    // Other ids answer false so the dispatcher can offer them to another target.
    if (id != CCommandIds::ID_INSERT_PICTURE_FILE)
        return false;
    ui.Enable(m_doc.GetData() && m_doc.GetSaveDialog());
    return true;
}

bool CInsertFileCommand::OnCommand(int id)
{
    if (id != CCommandIds::ID_INSERT_PICTURE_FILE)
        return false;
    const CPlexaDoc::SaveDialog& dialog = m_doc.GetSaveDialog();
    // Still answers true: the id is handled even when nothing can be done.
    if (!dialog || !m_doc.GetData())
        return true;
    // An empty path means the dialog was cancelled.
    const QString path = dialog(DialogRequest(m_doc.GetPathName()));
    if (!path.isEmpty())
        InsertFile(path);
    return true;
}

CFileDialogDFRequest CInsertFileCommand::DialogRequest(const QString& documentPath)
{
    QStringList pictures;
    for (const QString& extension : CCImageItemTools::ImageExtensions())
        pictures << QStringLiteral("*.") + extension;
    const QString project = QStringLiteral("*") + QLatin1String(CProjectData::kExtension);
    CFileDialogDFRequest request;
    request.folderKey = QStringLiteral("InsertFile");
    request.save = false;
    // Label and pattern pairs separated by '|', ending in "||"; %1 is every picture pattern joined
    // with ';', %2 the project pattern.
    request.filter = QStringLiteral("画像・プレクサのファイル|%1;%2|画像ファイル|%1|プレクサのファイル|%2|すべてのファイル (*.*)|*.*||")
                         .arg(pictures.join(u';'), project);
    // A saved drawing's folder first: pictures usually lie beside it.
    const QString folder = CDefaultFolders::FolderPart(documentPath);
    // An untitled drawing gives an empty folder, and initialName is then left unset.
    if (!folder.isEmpty())
        request.initialName = folder.endsWith(QDir::separator()) ? folder : folder + QDir::separator();
    return request;
}

bool CInsertFileCommand::InsertFile(const QString& path)
{
    const std::shared_ptr<CCData>& data = m_doc.GetData();
    if (!data)
        return false;
    // Exactly what a drop of the file onto the canvas carries.
    QMimeData offer;
    // Converts native separators before making the file URL.
    offer.setUrls({QUrl::fromLocalFile(QDir::fromNativeSeparators(path))});
    // Without a budget callback the getter's default pixel limit applies.
    CCDataGetter getter(offer, m_maxPixels ? m_maxPixels() : CCDataGetter::kDefaultMaxPixels);
    // No copy effect means the getter found nothing it can read in the file.
    if (!(getter.AllowedEffects() & CCDataGetter::EffectCopy)) {
        CUserMessage::Show(kNothingInsertedMessage, CUserMessage::Icon::Warning);
        return false;
    }
    // Without a visible-centre callback the items go to the middle of the canvas rectangle.
    const QPointF centre = m_visibleCentre ? m_visibleCentre() : data->GetCanvasRect().center();
    CCDataGetter::CGetCItemsResult result = getter.GetItems(centre, data.get());
    // A readable file can still yield no items, which gets the same warning.
    if (result.items.empty()) {
        CUserMessage::Show(kNothingInsertedMessage, CUserMessage::Icon::Warning);
        return false;
    }
    CCDataGetter::InsertItems(m_doc, std::move(result.items));
    return true;
}
