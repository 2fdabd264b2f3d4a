/*
 * Wraps a QFileDialog set up from a request: the constructor chooses open or save mode, the
 * overwrite prompt, the name filters and the starting file from the folder remembered for the
 * request's key. Exec runs it modally, and TakeResult reads the first selected file in native
 * separators and stores its folder back under the same key. The dialog is held through a QPointer
 * and deleted by the destructor.
 */
#include "CFileDialogDF.h"

#include "platform/CProfile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

CFileDialogDF::CFileDialogDF(const CFileDialogDFRequest& request, CProfile& profile, QWidget* parent)
    : m_request(request), m_profile(profile), m_dialog(new QFileDialog(parent))
{
    // Closing must not delete the dialog, because TakeResult still reads its selection after exec
    // returns.
    m_dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    m_dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    m_dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    m_dialog->setOption(QFileDialog::ReadOnly, false);
    m_dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    m_dialog->setDefaultSuffix(request.defaultExtension);
    if (!request.title.isEmpty())
        m_dialog->setWindowTitle(request.title);

    const QStringList filters = NameFilters(request.filter);
    m_dialog->setNameFilters(filters);
    // filterIndex counts from 1; for example 2 with three filters selects the second, while 0 or a
    // larger index leaves Qt's first filter.
    if (request.filterIndex > 0 && request.filterIndex <= filters.size())
        m_dialog->selectNameFilter(filters.at(request.filterIndex - 1));

    const QString initial = CDefaultFolders::InitialName(profile, request.folderKey, request.initialName);
    const QFileInfo info(QDir::fromNativeSeparators(initial));
    // A value ending in a separator is only a folder; "work/plan.png" opens in work with plan.png
    // filled in, while a bare "plan.png" has path "." and keeps the dialog's own folder.
    if (initial.endsWith(QDir::separator()) || initial.endsWith(u'/')) {
        m_dialog->setDirectory(initial);
    } else if (!initial.isEmpty()) {
        if (info.path() != QStringLiteral("."))
            m_dialog->setDirectory(info.path());
        m_dialog->selectFile(info.fileName());
    }
}

CFileDialogDF::~CFileDialogDF()
{
    // The QPointer is null when the parent already destroyed the dialog, and deleting null does
    // nothing.
    delete m_dialog.data();
}

QStringList CFileDialogDF::NameFilters(const QString& filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    // Parts are read in pairs, so an odd trailing part is ignored, and an empty text (the "||"
    // end) stops the list; "PNG|*.png;*.PNG|" gives "PNG (*.png *.PNG)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& text = parts.at(i);
        if (text.isEmpty())
            break;
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        // A text that already names its patterns keeps only its own wording
        // so that Qt, which reads the patterns from the parentheses, sees them.
        QString label = text;
        const qsizetype open = label.lastIndexOf(u'(');
        // open > 0 keeps a text that begins with "(" whole.
        if (open > 0 && label.endsWith(u')'))
            label = label.left(open);
        result << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return result;
}

QString CFileDialogDF::TakeResult()
{
    const QStringList files = m_dialog->selectedFiles();
    // An empty selection returns empty and leaves the remembered folder unchanged.
    if (files.isEmpty())
        return QString();
    const QString path = QDir::toNativeSeparators(files.first());
    CDefaultFolders::Remember(m_profile, m_request.folderKey, path);
    return path;
}

QString CFileDialogDF::Exec()
{
    const int result = m_dialog->exec();
    return result == QDialog::Accepted ? TakeResult() : QString();
}

QString CFileDialogDF::Run(const CFileDialogDFRequest& request, CProfile& profile, QWidget* parent)
{
    return CFileDialogDF(request, profile, parent).Exec();
}
