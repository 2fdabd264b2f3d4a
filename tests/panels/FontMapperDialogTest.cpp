// "フォントの対応": what the dialog shows, what OK and "キャンセル" store, and a
// face name with "/" and "\" mapped in the dialog reaching the HTML page
// that a new process of the editor writes.

#include "TestSupport.h"

#include "document/CPlexaDoc.h"
#include "htmlwriter/CFontMappingInput.h"
#include "htmlwriter/CHtmlFontMapping.h"
#include "items/CIPUP.h"
#include "model/CCData.h"
#include "panels/CCFontMapperDialog.h"
#include "platform/CProfile.h"
#include "text/CCTextItem.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A face name with a slash, a backslash, a space and non-ASCII letters. QSettings treats "/" in a
// key as a group separator, so this name only keeps a single key if KeyFor escapes it.
const QString kFace = QStringLiteral("A/B\\C フォント");

// Shows the dialog so key events reach it, then selects all of the user's edit and presses Delete
// so the typing replaces the old text rather than adding to it. It then clicks the chosen standard
// button of the dialog's only button box. An empty `text` types nothing and leaves the edit empty.
void TypeAndPress(CCFontMapperDialog& dialog, const QString& text, QDialogButtonBox::StandardButton which)
{
    dialog.show();
    dialog.UserEdit()->selectAll();
    QTest::keyClick(dialog.UserEdit(), Qt::Key_Delete);
    QTest::keyClicks(dialog.UserEdit(), text);
    QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(which), Qt::LeftButton);
}

class FontMapperDialog : public ::testing::Test
{
protected:
    // Each test writes into the "FontMapping" section of the real user profile. Deleting that
    // section afterwards keeps one test's mappings out of the next test and out of later runs.
    void TearDown() override { CProfile().DeleteSection(QStringLiteral("FontMapping")); }
};

TEST_F(FontMapperDialog, ShowsTheFaceTheAutomaticFamilyAndTheUsersText)
{
    CProfile profile;
    // Stored before the dialog is built, so the dialog's user edit opens with this text.
    CFontMappingInput::Store(profile, QStringLiteral("Plain Face"), QStringLiteral("mine, serif"));
    CCFontMapperDialog dialog(QStringLiteral("Plain Face"), profile);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("フォントの対応"));
    EXPECT_EQ(dialog.FaceEdit()->text(), QStringLiteral("Plain Face"));
    EXPECT_TRUE(dialog.FaceEdit()->isReadOnly());
    // The automatic field shows what CHtmlFontMapping derives from the face alone, not the stored
    // text.
    EXPECT_EQ(dialog.AutomaticEdit()->text(), CHtmlFontMapping::AutomaticFamilyFor(QStringLiteral("Plain Face")));
    EXPECT_TRUE(dialog.AutomaticEdit()->isReadOnly());
    EXPECT_EQ(dialog.UserEdit()->text(), QStringLiteral("mine, serif"));

    // "キャンセル" keeps the stored text; OK with an empty text goes back to
    // the automatic family; a pasted declaration keeps its value.
    TypeAndPress(dialog, QStringLiteral("other"), QDialogButtonBox::Cancel);
    // After "キャンセル" the stored value is unchanged even though "other" was typed.
    EXPECT_EQ(CFontMappingInput::StoredFamily(profile, QStringLiteral("Plain Face")), QStringLiteral("mine, serif"));
    CCFontMapperDialog again(QStringLiteral("Plain Face"), profile);
    TypeAndPress(again, QString(), QDialogButtonBox::Ok);
    // OK on an empty edit removes the key itself rather than storing an empty string.
    EXPECT_FALSE(profile.HasValue(QStringLiteral("FontMapping"), QStringLiteral("Plain Face")));
    CCFontMapperDialog third(QStringLiteral("Plain Face"), profile);
    // The typed text has a "font-family:" prefix and a trailing space. The stored "Foo, serif"
    // shows that both are stripped.
    TypeAndPress(third, QStringLiteral("font-family: Foo, serif "), QDialogButtonBox::Ok);
    EXPECT_EQ(CFontMappingInput::StoredFamily(profile, QStringLiteral("Plain Face")), QStringLiteral("Foo, serif"));
}

TEST_F(FontMapperDialog, FaceNamesWithSlashesAndPercentKeepTheirOwnValues)
{
    CProfile profile;
    // "A%2FB" is the escaped form of "A/B", and "A" would be a group of "A/B" if "/" were left as
    // is. Each face must still get its own key, which is only possible if "%" is escaped too
    // ("100%" has one at the end).
    const QString faces[] = {kFace, QStringLiteral("A/B"), QStringLiteral("A\\B"), QStringLiteral("A%2FB"),
                             QStringLiteral("A"), QStringLiteral("100%")};
    for (const QString& face : faces)
        CFontMappingInput::Store(profile, face, u"family of " + face);
    for (const QString& face : faces)
        EXPECT_EQ(CProfile().GetString(QStringLiteral("FontMapping"), CFontMappingInput::KeyFor(face)),
                  u"family of " + face)
            << face.toStdString();
    // Worked example: "/" becomes %2F and "\" becomes %5C, while the space and the Japanese
    // letters are left as they are.
    EXPECT_EQ(CFontMappingInput::KeyFor(kFace), QStringLiteral("A%2FB%5CC フォント"));
    for (const QString& face : faces) {
        // Storing an empty text for a face clears it, so FamilyFor falls back to the family
        // derived from the face.
        CFontMappingInput::Store(profile, face, QString());
        EXPECT_EQ(CHtmlFontMapping::FamilyFor(face, profile), CHtmlFontMapping::AutomaticFamilyFor(face));
    }
}

TEST_F(FontMapperDialog, MappedFaceWithSlashesReachesThePageOfANewProcess)
{
    CProfile profile;
    CCFontMapperDialog dialog(kFace, profile);
    TypeAndPress(dialog, QStringLiteral("MappedGothic, serif"), QDialogButtonBox::Ok);

    // A drawing with one text in that face.
    QTemporaryDir dir;
    CPlexaDoc doc;
    auto text = std::make_shared<CCTextItem>();
    text->InitForTool(0, profile);
    ASSERT_TRUE(text->InsertText(QStringLiteral("abc"), false));
    // A property update that sets only the font face, as chosen by fieldMask, on the whole text
    // rather than a selected run.
    CIPUP_TextItem face;
    face.fieldMask = CIPUP_TextItem::FontFace;
    face.fontFace = kFace;
    face.wholeItem = true;
    text->ApplyPropertyUpdate(face);
    doc.GetData()->items = {text};
    const QString project = dir.filePath(QStringLiteral("face.PlexaProject"));
    ASSERT_TRUE(doc.DoSave(project, true).Succeeded());

    // The editor started anew reads the settings this process wrote.
    const QString settingsFile =
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromUtf8(CProfile::kOrganization),
                  QString::fromUtf8(CProfile::kApplication))
            .fileName();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The settings file lies in <config>/<organization>/, so its directory plus "/.." is the
    // config root that XDG_CONFIG_HOME names. This relies on the XDG layout that Qt uses on Unix
    // desktops.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QFileInfo(settingsFile).dir().absolutePath() + u"/..");
    process.setProcessEnvironment(environment);
    const QString page = dir.filePath(QStringLiteral("face.html"));
    // The child runs the editor binary with --export, which writes `page` from the saved project.
    process.start(plexa::test::PlexaBinary(), {QStringLiteral("--export"), page, project});
    // A hung child fails after 30 s instead of blocking the run. Its stderr is printed if it exits
    // with a nonzero code.
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // The mapped family follows a pixel size in the page. So the new process found the mapping
    // under the escaped key and used it in place of the automatic family.
    EXPECT_TRUE(html.contains(QStringLiteral("px MappedGothic, serif"))) << html.toStdString();
}

} // namespace
