#pragma once

#include "platform/CExclusiveFile.h"

#include <QList>
#include <QString>
#include <map>
#include <memory>

class CNBMSItem;

// The picture store of one running instance: a folder of picture files under
// the user's cache folder, marked as alive by "check.dat", which the instance
// holds open without sharing until it exits. Folders of instances that died
// are cleaned by whichever instance exits next.
//
// The application makes one store at start (SetApplicationStore) and destroys
// it at exit; image items find it through ApplicationStore. Tests make their
// own stores over private temporary folders.
class CNBMSMan
{
public:
    static constexpr const char* kBaseFolderName = "{203A6448-042B-454A-AE3B-8703DEB57785}";
    static constexpr const char* kCheckFileName = "check.dat";

    // Creates the base folder under `tempFolder` (DefaultParentFolder() when
    // empty), a fresh instance folder in it and its held "check.dat". A store
    // that could not make them is unusable.
    explicit CNBMSMan(const QString& tempFolder = QString());

    // The user's cache location, or the temporary folder where there is none.
    static QString DefaultParentFolder();
    // Destroy, when it has not run yet.
    ~CNBMSMan();
    CNBMSMan(const CNBMSMan&) = delete;
    CNBMSMan& operator=(const CNBMSMan&) = delete;

    bool IsUsable() const { return m_usable; }
    const QString& GetBaseFolder() const { return m_baseFolder; }
    const QString& GetInstanceFolder() const { return m_instanceFolder; }

    // A new empty picture under the next id; null when the store is unusable.
    std::shared_ptr<CNBMSItem> NewPicture();
    // The live picture with this id, or null.
    std::shared_ptr<CNBMSItem> Find(quint32 id) const;

    // Pictures whose ids are not in `ids` release their decoded bitmaps; the
    // files stay and are decoded again when needed.
    void SetInUse(const QList<qint64>& ids);

    // Lets go of "check.dat", then removes every instance folder of the base
    // folder whose "check.dat" nobody holds (this one included) with its
    // picture files, and the base folder when it ends up empty.
    void Destroy();

    // Forwards the ids in use to the application's store, when there is one
    // (the undo buffer's in-use handler of every document).
    static void ReportInUse(const QList<qint64>& ids);

    // The application's store, or null before start-up made one.
    static CNBMSMan* ApplicationStore();
    static void SetApplicationStore(CNBMSMan* store);

private:
    static void CleanInstanceFolder(const QString& folder);

    QString m_baseFolder;
    QString m_instanceFolder;
    CExclusiveFile m_check;
    bool m_usable = false;
    bool m_destroyed = false;
    quint32 m_lastId = 0;
    // Pictures are owned by the items that show them; the store only finds
    // them again (to release bitmaps) while they live.
    std::map<quint32, std::weak_ptr<CNBMSItem>> m_pictures;
};
