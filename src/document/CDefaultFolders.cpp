#include "CDefaultFolders.h"

#include "platform/CProfile.h"

#include <QDir>

namespace CDefaultFolders {

namespace {

const QString kSection = QStringLiteral("DefaultFolders");

// Index of the last character that separates a folder from a name: the
// platform's separator, and on Windows also the drive colon.
qsizetype LastSeparator(const QString& path)
{
    qsizetype index = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    index = std::max(index, path.lastIndexOf(QLatin1Char(':')));
#endif
    return index;
}

} // namespace

QString FolderPart(const QString& path)
{
    const QString generic = QDir::fromNativeSeparators(path);
    const qsizetype index = LastSeparator(generic);
    if (index < 0)
        return QString();
    // "/name" lies in the root folder, which is "/" and not nothing.
    const qsizetype length = index == 0 && generic.at(0) == QLatin1Char('/') ? 1 : index;
    return QDir::toNativeSeparators(generic.left(length));
}

QString Folder(const CProfile& profile, const QString& key)
{
    return profile.GetString(kSection, key);
}

QString InitialName(const CProfile& profile, const QString& key, const QString& initialName)
{
    const QString folder = QDir::fromNativeSeparators(Folder(profile, key));
    const QString name = QDir::fromNativeSeparators(initialName);
    QString result = name;
    if (!folder.isEmpty() && LastSeparator(name) < 0) {
        result = folder;
        if (!folder.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        result += name;
    }
    result = QDir::toNativeSeparators(result);
    return result.size() <= kMaxInitialNameLength ? result : QString();
}

void Remember(CProfile& profile, const QString& key, const QString& chosenPath)
{
    profile.WriteString(kSection, key, FolderPart(chosenPath));
}

} // namespace CDefaultFolders
