#pragma once

#include <QFile>
#include <QString>

// Opening a file the user named as input (a project, a picture, an inset's
// drawing). Only regular files are read: a pipe, a device or a folder would
// block the program or never end, so they are refused without waiting.
namespace CInputFile {

// Opens `file` (its name already set) for reading. False, with the reason in
// `error` when given, when the file cannot be opened or is not a regular file.
bool OpenForReading(QFile& file, QString* error = nullptr);

} // namespace CInputFile
