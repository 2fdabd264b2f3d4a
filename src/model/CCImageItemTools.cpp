/*
 * Builds the open-file dialog request for the picture and project placement tools, and turns the
 * file the user chose into an item. The editor calls FileRequestForTool to show its dialog, then
 * passes the chosen path to CreateItemForToolFromFile. That function loads the file into a factory
 * item before calling InitForTool, because the inset item accepts its tool only once it holds a
 * drawing.
 */
#include "CCImageItemTools.h"

#include "items/CCBitmapItem.h"
#include "model/CCInsetItem.h"
#include "model/CCItemFactory.h"

namespace CCImageItemTools {

QStringList ImageExtensions()
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("jfif"), QStringLiteral("gif"), QStringLiteral("bmp"),
            QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("exif")};
}

std::optional<CFileRequest> FileRequestForTool(int toolIndex)
{
    if (toolIndex == CCTool::Picture) {
        QStringList patterns;
        for (const QString& extension : ImageExtensions())
            patterns << QStringLiteral("*.") + extension;
        QString filter = QStringLiteral("画像ファイル(#IMGFILEEXTS)|#IMGFILEEXTS|すべてのファイル(*.*)|*||");
        // QString::replace swaps both placeholders, giving "*.png;*.jpg;…;*.exif" in the label and
        // in the pattern field.
        filter.replace(QStringLiteral("#IMGFILEEXTS"), patterns.join(QLatin1Char(';')));
        return CFileRequest{QStringLiteral("ImageIn"), filter, QString()};
    }
    if (toolIndex == CCTool::Project) {
        return CFileRequest{
            QStringLiteral("document"),
            QStringLiteral("プレクサプロジェクトファイル(*.PlexaProject)|*.PlexaProject|すべてのファイル(*.*)|*||"),
            QStringLiteral("PlexaProject")};
    }
    return std::nullopt;
}

std::shared_ptr<CCItem> CreateItemForToolFromFile(int toolIndex, const QString& path,
                                                  QString* message)
{
    std::shared_ptr<CCItem> item = CCItemFactory::CreateItem(CCItemFactory::TypeIdForTool(toolIndex));
    bool taken = false;
    if (toolIndex == CCTool::Picture) {
        if (auto* bitmap = KindCast<CCBitmapItem>(item.get()))
            taken = bitmap->TakePictureFile(path);
        if (!taken && message)
            *message = QString::fromUtf8(CCBitmapItem::kLoadFailedMessage);
    } else if (toolIndex == CCTool::Project) {
        if (auto* inset = KindCast<CCInsetItem>(item.get()))
            taken = inset->TakeProjectFile(path);
        if (!taken && message)
            *message = QString::fromUtf8(CCInsetItem::kOpenFailedMessage);
    }
    // A null item from the factory leaves taken false, so the short-circuit never touches item.
    // The message is set only when loading the file fails, not when InitForTool refuses.
    if (!taken || !item->InitForTool(toolIndex))
        return nullptr;
    return item;
}

} // namespace CCImageItemTools
