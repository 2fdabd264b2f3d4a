#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class CCItem;

// The part of placement tools 35 (picture) and 36 (inset drawing) that does
// not need a window: what file to ask for, and making the item from the file
// the user chose. The editor shows the file dialog and the message.
namespace CCImageItemTools {

// What the tool's open-file dialog asks for.
struct CFileRequest
{
    QString key;               // folder-remembering key of the dialog
    QString filter;            // filter in "text|patterns|...||" form
    QString defaultExtension;  // without the dot; empty for none
};

// Extensions offered for pictures, in the filter's order.
QStringList ImageExtensions();

// The request of tool 35 or 36; empty for other tools.
std::optional<CFileRequest> FileRequestForTool(int toolIndex);

// Makes the item of tool 35 or 36 from `path`. On failure answers null and,
// when `message` is given, the message to show ("画像をロードできません。" or
// "ファイルを開けません"); the placement is then cancelled.
std::shared_ptr<CCItem> CreateItemForToolFromFile(int toolIndex, const QString& path,
                                                  QString* message = nullptr);

} // namespace CCImageItemTools
