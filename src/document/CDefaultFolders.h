#pragma once

#include <QString>

class CProfile;

// What a folder-remembering file dialog is asked to show. The dialog widget
// belongs to the editor; the document and the exports describe the dialog
// they need with this record.
struct CFileDialogDFRequest
{
    QString folderKey;          // value name under "DefaultFolders"
    bool save = true;           // else an open dialog
    QString defaultExtension;   // without the dot
    QString initialName;
    QString filter;             // "text|pattern|text|pattern||"
    QString title;              // empty: the platform's own title
    bool overwritePrompt = true;
};

// The folder a file dialog remembers per purpose: the string value
// "DefaultFolders"/<key>, written when a dialog closes with OK and used to
// place the next dialog's initial name.
namespace CDefaultFolders {

constexpr int kMaxInitialNameLength = 260;

// The stored folder for key (empty when none).
QString Folder(const CProfile& profile, const QString& key);

// The name the dialog starts with: an initial name with a folder of its own
// unchanged; a bare file name (or nothing) inside the stored folder; without
// a stored folder the initial name as it is. Empty when the result would
// exceed kMaxInitialNameLength characters (the dialog then starts empty).
QString InitialName(const CProfile& profile, const QString& key, const QString& initialName);

// Remembers the folder of a path the user chose.
void Remember(CProfile& profile, const QString& key, const QString& chosenPath);

// The folder part of path: everything before its last separator (a root
// folder keeps its separator); empty when path has no folder part.
QString FolderPart(const QString& path);

} // namespace CDefaultFolders
