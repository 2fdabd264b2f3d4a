#pragma once

#include <QString>

// Folders of the program that belong to the current user alone. The program
// folder lies in the user's local application data ("Vantoro"/"プレクサ");
// "Unsaved" in it holds the lock files and the recovery snapshots of the
// running instances, "Notify" the endpoints through which instances tell each
// other about shared changes, "Recovering" the snapshots of crashed instances
// handed over to the instances that bring them back.
namespace CUserFolders {

// <local application data>/Vantoro/プレクサ
QString ProgramFolder();
QString UnsavedFolder();
QString NotifyFolder();
QString RecoveringFolder();

// Creates `path` (and its parents) when missing and makes it accessible to the
// owner only. The folder is accepted only when the opened folder itself (not
// the name, which could be swapped) is a real folder, not a symbolic link,
// owned by this user; a wider mode is narrowed to 0700 on the opened folder.
// False when it cannot be created or is not such a folder: nothing may then
// be written into it.
bool MakePrivateFolder(const QString& path);

} // namespace CUserFolders
