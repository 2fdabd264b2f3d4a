#include "CPlexaAppState.h"

#include "app/CRecoveryStore.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/CNBMSMan.h"
#include "items/CPixelsRealTime.h"
#include "platform/CClipboardFormats.h"
#include "platform/CInstanceNotifier.h"
#include "platform/CUserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUuid>

CPlexaAppState::CPlexaAppState(QObject* parent) : QObject(parent) {}

CPlexaAppState::~CPlexaAppState() { ExitInstance(); }

CGridSettings& CPlexaAppState::Grid() { return CGridSettings::Application(); }

void CPlexaAppState::InitInstance(const PixelMeasure& measure)
{
    m_tempFolder = QDir::tempPath();
    m_clipboardFormats.clear();
    for (const CClipboardFormats::Format& format : CClipboardFormats::All())
        m_clipboardFormats << format.mimeType;
    CDrawResources::Get();

    m_recentFiles.Load(m_profile);
    m_settings.Load(m_profile, measure ? measure : PixelMeasure(&CPixelsRealTime::Measure));
    Grid().Load(m_profile);

    m_pictureStore = std::make_unique<CNBMSMan>();
    CNBMSMan::SetApplicationStore(m_pictureStore.get());
    m_palette.Load(m_profile);
    m_printerOptions = CPrinterOptions::Load(m_profile);
    m_pageSettings = CPrintPageSettings::Load(m_profile);

    CheckPrivateFolders();
    m_instanceId = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    CreateInstanceLock();
    m_recovery = std::make_unique<CRecoveryStore>(m_unsavedFolder, m_instanceId);

    // Another instance's palette edit reaches this one through the notifier;
    // without a reachable endpoint the instance still runs, it only misses them.
    m_notifier = std::make_unique<CInstanceNotifier>(CUserFolders::NotifyFolder());
    connect(m_notifier.get(), &CInstanceNotifier::noticeReceived, this,
            [this](CInstanceNotifier::Notice notice) {
                if (notice == CInstanceNotifier::Notice::PaletteChanged)
                    OnOtherInstancePaletteChanged();
            });
    m_notifier->Start();
    m_started = true;
}

void CPlexaAppState::CheckPrivateFolders()
{
    // Lock files and snapshots go only into folders that are the user's own:
    // a folder replaced by a link or owned by someone else is not used at all.
    QStringList refused;
    const auto accept = [&refused](const QString& path) {
        if (CUserFolders::MakePrivateFolder(path))
            return path;
        refused << QDir::toNativeSeparators(path);
        return QString();
    };
    m_unsavedFolder = accept(CUserFolders::UnsavedFolder());
    m_recoveringFolder = accept(CUserFolders::RecoveringFolder());
    accept(CUserFolders::NotifyFolder());   // the notifier checks it again and stays off
    m_folderWarning = refused.isEmpty()
        ? QString()
        : QStringLiteral("作業用フォルダーを安全に使えません (シンボリックリンク、他のユーザーの所有、"
                         "または作成できないフォルダー):\n%1\n自動修復を使わずに動作します。")
              .arg(refused.join(u'\n'));
}

void CPlexaAppState::CreateInstanceLock()
{
    m_lockPath.clear();
    if (m_unsavedFolder.isEmpty())
        return;   // no private folder: the instance runs without a lock file
    m_lockPath = QDir(m_unsavedFolder).filePath(m_instanceId + QStringLiteral(".lock"));
    // A lock file that cannot be made leaves the instance without one; it
    // still runs, and exit skips the lock.
    static_cast<void>(m_lock.Open(m_lockPath, CExclusiveFile::CreateAlways));
}

void CPlexaAppState::ExitInstance()
{
    if (!m_started)
        return;
    m_started = false;
    m_recovery->Close();
    if (m_lock.IsOpen()) {
        m_lock.Close();
        QFile::remove(m_lockPath);
    }
    if (m_notifier) {
        m_notifier->Stop();
        m_notifier.reset();
    }
    if (CNBMSMan::ApplicationStore() == m_pictureStore.get())
        CNBMSMan::SetApplicationStore(nullptr);
    m_pictureStore.reset();
    if (m_deleteSettingsOnExit)
        DeleteAllSettings();
}

void CPlexaAppState::PaletteEdited()
{
    m_palette.Save(m_profile);
    Q_EMIT paletteChanged();
    if (m_notifier)
        m_notifier->Broadcast(CInstanceNotifier::Notice::PaletteChanged);
}

void CPlexaAppState::OnOtherInstancePaletteChanged()
{
    m_palette.Load(m_profile);
    Q_EMIT paletteChanged();
}

void CPlexaAppState::DeleteAllSettings()
{
    QString file;
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromUtf8(CProfile::kOrganization), QString::fromUtf8(CProfile::kApplication));
        settings.clear();
        settings.sync();
        file = settings.fileName();
    }
#ifdef Q_OS_WIN
    QSettings software(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
    software.beginGroup(QString::fromUtf8(CProfile::kOrganization));
    software.remove(QString::fromUtf8(CProfile::kApplication));
    const bool makerEmpty = software.childGroups().isEmpty() && software.childKeys().isEmpty();
    software.endGroup();
    if (makerEmpty)
        software.remove(QString::fromUtf8(CProfile::kOrganization));
    Q_UNUSED(file);
#else
    // The program's file goes, then the maker's folder when nothing else is in it.
    QFile::remove(file);
    QDir().rmdir(QFileInfo(file).absolutePath());
#endif
}
