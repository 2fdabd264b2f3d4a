#pragma once

#include "document/CDefaultFolders.h"

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

class CProfile;
class QWidget;

// The file dialog that remembers the last folder per purpose
// ("DefaultFolders"/<key>): it starts in the folder last used for its key,
// hides the read-only switch, prompts before overwriting, and stores the
// chosen file's folder when the user confirms.
class CFileDialogDF
{
public:
    CFileDialogDF(const CFileDialogDFRequest& request, CProfile& profile, QWidget* parent);
    ~CFileDialogDF();
    CFileDialogDF(const CFileDialogDF&) = delete;
    CFileDialogDF& operator=(const CFileDialogDF&) = delete;

    // Shows the dialog; the chosen path, or empty when cancelled.
    QString Exec();

    // The dialog, for callers (tests) that drive it themselves.
    QFileDialog& Dialog() { return *m_dialog; }
    // Reads the chosen path after the dialog was accepted and remembers its folder.
    QString TakeResult();

    // "text|pattern|text|pattern||" as Qt name filters ("text (pattern)");
    // patterns separated by ";" become space separated.
    static QStringList NameFilters(const QString& filter);

    // The application's dialog for a request (the document's save dialog).
    static QString Run(const CFileDialogDFRequest& request, CProfile& profile, QWidget* parent);

private:
    CFileDialogDFRequest m_request;
    CProfile& m_profile;
    QPointer<QFileDialog> m_dialog;
};
