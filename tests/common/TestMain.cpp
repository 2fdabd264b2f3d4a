// Entry point of every test program: an offscreen GUI application (fonts and
// painting need one) and a private settings folder so tests never touch the
// user's own settings.
#include "text/CTextFonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef PLEXA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Per-user data and cache folders (lock files, picture stores) of the
    // program under test stay inside the test's own folder too.
    QTemporaryDir userDir;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = QDir(userDir.path()).filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        qputenv(variable, QFile::encodeName(path));
    }
    TestApplication app(argc, argv);
    CTextFonts::InstallSubstitutions();
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
