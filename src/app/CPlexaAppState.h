#pragma once

#include "app/CAppSettings.h"
#include "colour/CColorPalette.h"
#include "colour/CColorPaletteHost.h"
#include "app/CPrintSettings.h"
#include "app/CRecentFileList.h"
#include "platform/CExclusiveFile.h"
#include "platform/CProfile.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class CGridSettings;
class CInstanceNotifier;
class CNBMSMan;
class CRecoveryStore;

// The process-wide resources and settings the application object owns, with
// the start-up and exit steps that need no window: the settings store and the
// values read from it, the picture store, the palette and the printer
// records, the per-user folders, this instance's identifier and lock file,
// and the notifier that links the instance to the other running instances of
// the same user. Windows read everything here through the application.
class CPlexaAppState : public QObject, public CColorPaletteHost
{
    Q_OBJECT

public:
    // Measures "PixelsRealTime2" when it is missing (the real measurement by
    // default; tests pass a quick stand-in).
    using PixelMeasure = std::function<qint64()>;

    explicit CPlexaAppState(QObject* parent = nullptr);
    // Runs ExitInstance when it has not run yet.
    ~CPlexaAppState() override;

    // Start-up, in order: temporary folder and clipboard formats, shared
    // drawing resources, settings store and recent files, the settings values
    // and the grid, picture store, palette, printer records, per-user folders,
    // instance identifier, lock file and recovery store, and the instance
    // notifier.
    void InitInstance(const PixelMeasure& measure = PixelMeasure());
    // Exit, in order: recovery snapshot deleted, lock file closed and deleted, notifier stopped, picture
    // store released, and all settings deleted when asked for.
    void ExitInstance();

    CProfile& Profile() { return m_profile; }
    const QString& TempFolder() const { return m_tempFolder; }
    const QStringList& ClipboardFormats() const { return m_clipboardFormats; }
    CAppSettings& Settings() { return m_settings; }
    CGridSettings& Grid();
    CRecentFileList& RecentFiles() { return m_recentFiles; }
    CColorPalette& Palette() override { return m_palette; }
    CPrintPageSettings& PageSettings() { return m_pageSettings; }
    CPrinterOptions& PrinterOptions() { return m_printerOptions; }
    CNBMSMan* PictureStore() const { return m_pictureStore.get(); }
    CInstanceNotifier* Notifier() const { return m_notifier.get(); }

    // The per-user folders of crash recovery; empty when the folder was not
    // safe to use (see CUserFolders::MakePrivateFolder).
    const QString& UnsavedFolder() const { return m_unsavedFolder; }
    const QString& RecoveringFolder() const { return m_recoveringFolder; }
    // Both recovery folders are private: the start may scan and recover.
    bool IsRecoveryAvailable() const { return !m_unsavedFolder.isEmpty() && !m_recoveringFolder.isEmpty(); }
    // The one message for the user when a private folder was refused (a link,
    // another user's folder, or none could be made), naming them; empty when
    // all are fine. The instance then works without what the folder is for.
    const QString& FolderWarning() const { return m_folderWarning; }
    const QString& InstanceId() const { return m_instanceId; }
    // The lock file's path; the file exists and is held while IsLockHeld().
    const QString& LockFilePath() const { return m_lockPath; }
    bool IsLockHeld() const { return m_lock.IsOpen(); }
    // This instance's crash-recovery snapshot (created with the lock file).
    CRecoveryStore& Recovery() const { return *m_recovery; }

    bool DeleteSettingsOnExit() const { return m_deleteSettingsOnExit; }
    void SetDeleteSettingsOnExit(bool on) { m_deleteSettingsOnExit = on; }

    // After the palette was edited here: store it and tell the other
    // instances. This instance's own windows are told through paletteChanged.
    void PaletteEdited() override;

    // Removes every setting of the program, and the maker's key too when no
    // other program of the maker keeps settings there.
    static void DeleteAllSettings();

Q_SIGNALS:
    // The palette changed, here or in another instance (which reloaded it):
    // open colour dialogs refresh.
    void paletteChanged();

private:
    void CheckPrivateFolders();
    void CreateInstanceLock();
    void OnOtherInstancePaletteChanged();

    CProfile m_profile;
    QString m_tempFolder;
    QStringList m_clipboardFormats;
    CAppSettings m_settings;
    CRecentFileList m_recentFiles;
    CColorPalette m_palette;
    CPrintPageSettings m_pageSettings;
    CPrinterOptions m_printerOptions;
    std::unique_ptr<CNBMSMan> m_pictureStore;
    std::unique_ptr<CInstanceNotifier> m_notifier;
    QString m_unsavedFolder;
    QString m_recoveringFolder;
    QString m_folderWarning;
    QString m_instanceId;
    QString m_lockPath;
    CExclusiveFile m_lock;
    std::unique_ptr<CRecoveryStore> m_recovery;
    bool m_deleteSettingsOnExit = false;
    bool m_started = false;
};
