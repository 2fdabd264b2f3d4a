/*
 * Owns a private folder of picture files for this running instance and hands out numbered pictures
 * stored there. The folder is made under a base folder inside the given folder or the user's
 * cache. The constructor makes the base folder, a freshly named instance folder and an exclusively
 * held marker file, and marks the store usable only when all three succeed. Pictures are kept by
 * weak reference, so they live as long as the items showing them; SetInUse forgets dead ones and
 * releases the bitmaps of ones not listed. Destroy frees the store's own marker and removes
 * picture files from every instance folder whose marker it can open.
 */
#include "CNBMSMan.h"

#include "items/CNBMSItem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace {

// Set by SetApplicationStore and cleared by the store's destructor; ReportInUse does nothing while
// it is null.
CNBMSMan* g_applicationStore = nullptr;

// A few tries in case another instance took the same second and random word.
constexpr int kFolderAttempts = 8;

QString InstanceFolderName()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    const quint32 random = QRandomGenerator::system()->generate();
    // "F", fourteen digits of date and time to the second, and eight hex digits of randomness: the
    // form that Destroy's pattern accepts.
    return QString::asprintf("F%04d%02d%02d%02d%02d%02d%08x", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second(), random);
}

} // namespace

CNBMSMan::CNBMSMan(const QString& tempFolder)
{
    const QString parent = tempFolder.isEmpty() ? DefaultParentFolder() : tempFolder;
    m_baseFolder = QDir(parent).filePath(QString::fromLatin1(kBaseFolderName));
    if (!QDir().mkpath(m_baseFolder))
        return;

    QDir base(m_baseFolder);
    for (int attempt = 0; attempt < kFolderAttempts && m_instanceFolder.isEmpty(); ++attempt) {
        const QString name = InstanceFolderName();
        // mkdir fails on an existing folder, so a folder is never shared.
        if (base.mkdir(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            m_instanceFolder = base.filePath(name);
    }
    if (m_instanceFolder.isEmpty())
        return;

    const QString check = QDir(m_instanceFolder).filePath(QString::fromLatin1(kCheckFileName));
    // Without a held marker the folder is removed and the store stays unusable, so NewPicture
    // returns null.
    if (!m_check.Open(check, CExclusiveFile::OpenAlways)) {
        QDir(m_instanceFolder).removeRecursively();
        m_instanceFolder.clear();
        return;
    }
    m_usable = true;
}

QString CNBMSMan::DefaultParentFolder()
{
    // The user's cache folder: unlike the shared temporary folder, nothing
    // clears it behind the back of a running instance.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QDir::tempPath() : cache;
}

CNBMSMan::~CNBMSMan()
{
    if (g_applicationStore == this)
        g_applicationStore = nullptr;
    Destroy();
}

CNBMSMan* CNBMSMan::ApplicationStore() { return g_applicationStore; }

void CNBMSMan::SetApplicationStore(CNBMSMan* store) { g_applicationStore = store; }

void CNBMSMan::ReportInUse(const QList<qint64>& ids)
{
    if (g_applicationStore)
        g_applicationStore->SetInUse(ids);
}

std::shared_ptr<CNBMSItem> CNBMSMan::NewPicture()
{
    if (!m_usable || m_destroyed)
        return nullptr;
    const quint32 id = ++m_lastId;
    auto picture = std::make_shared<CNBMSItem>(id, m_instanceFolder);
    m_pictures[id] = picture;
    return picture;
}

std::shared_ptr<CNBMSItem> CNBMSMan::Find(quint32 id) const
{
    const auto it = m_pictures.find(id);
    // Null for an unknown id or for a picture whose last holder has let it go.
    return it == m_pictures.end() ? nullptr : it->second.lock();
}

void CNBMSMan::SetInUse(const QList<qint64>& ids)
{
    const QSet<qint64> inUse(ids.begin(), ids.end());
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        std::shared_ptr<CNBMSItem> picture = it->second.lock();
        if (!picture) {
            it = m_pictures.erase(it);   // nobody shows it any more
            continue;
        }
        // Only the decoded bitmap is dropped; the file stays for a later decode.
        if (!inUse.contains(picture->GetId()))
            picture->Release();
        ++it;
    }
}

void CNBMSMan::CleanInstanceFolder(const QString& folder)
{
    // Matches the names GetFilePath builds, so any other file in the folder is kept and the final
    // rmdir then fails.
    static const QRegularExpression pictureName(
        QStringLiteral("^TMP[0-9A-Fa-f]{8}(\\..*)?$"));
    const QString check = QDir(folder).filePath(QString::fromLatin1(kCheckFileName));
    // Hold the marker while cleaning, so that nobody can start using the
    // folder in between; a folder without a marker may be one being set up
    // by a starting instance and is left alone.
    CExclusiveFile hold;
    if (!hold.Open(check, CExclusiveFile::OpenExisting))
        return;
    QDir dir(folder);
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : files) {
        if (pictureName.match(name).hasMatch())
            dir.remove(name);
    }
#ifdef Q_OS_WIN
    // On Windows the marker is closed before it is deleted; elsewhere it is deleted while still
    // held.
    hold.Close();
    dir.remove(QString::fromLatin1(kCheckFileName));
#else
    dir.remove(QString::fromLatin1(kCheckFileName));
    hold.Close();
#endif
    QDir().rmdir(folder);
}

void CNBMSMan::Destroy()
{
    // A second call returns at once, so the destructor does nothing more after an explicit
    // Destroy.
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_usable = false;
    // Closing the store's own marker first lets the loop below clean this instance's folder as
    // well.
    m_check.Close();
    if (m_baseFolder.isEmpty())
        return;

    static const QRegularExpression instanceName(
        QStringLiteral("^F[0-9]{14}[0-9A-Fa-f]{8}$"));
    QDir base(m_baseFolder);
    if (!base.exists())
        return;
    const QStringList folders = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : folders) {
        if (instanceName.match(name).hasMatch())
            CleanInstanceFolder(base.filePath(name));
    }
    QDir().rmdir(m_baseFolder);   // only succeeds when empty
}
