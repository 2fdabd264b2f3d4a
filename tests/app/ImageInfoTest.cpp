/*
 * Saves a project holding a 30 × 20 picture item and an inset whose embedded data holds two copies
 * of that picture, then runs the program's --info command on the file as a child process and reads
 * the JSON it prints. While the items are built and the project is saved, a picture store in a
 * temporary folder is registered as the application store. It is unregistered before the child
 * starts but stays alive until the test ends. The test checks each item's class and natural and
 * framed sizes, and that only this process's store folder remains once the child has ended.
 */
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "items/CCBitmapItem.h"
#include "items/CNBMSMan.h"
#include "model/CCData.h"
#include "model/CCInsetItem.h"
#include "model/CProjectData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the project through a storing CArchive and flushes it. It returns false only when the
// file cannot be opened for writing; nothing from Serialize itself is checked. The const_cast
// exists because Serialize is called on a non-const project.
bool SaveProject(const CProjectData& project, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    CArchive ar(&file, CArchive::Store);
    const_cast<CProjectData&>(project).Serialize(ar);
    ar.Flush();
    return true;
}

TEST(ImageInfo, InfoShowsNaturalSizesAndEmbeddedItemCounts)
{
    QTemporaryDir temp;
    // The store's folders lie inside the temporary folder, so everything it writes goes away with
    // the test, and the folder check below can list them.
    CNBMSMan store(temp.path());
    CNBMSMan::SetApplicationStore(&store);

    QImage image(30, 20, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    const QString picturePath = temp.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(image.save(picturePath, "png"));
    auto bitmap = std::make_shared<CCBitmapItem>();
    ASSERT_TRUE(bitmap->TakePictureFile(picturePath, 2147483647));
    bitmap->SetFrame(QRectF(10, 10, 60, 40));

    auto embedded = std::make_shared<CCData>();
    embedded->width = 64;
    embedded->height = 48;
    embedded->items.push_back(bitmap->Clone());
    embedded->items.push_back(bitmap->Clone());
    auto inset = std::make_shared<CCInsetItem>();
    ASSERT_TRUE(inset->TakeData(embedded, 2147483647));

    CProjectData project;
    project.data = std::make_shared<CCData>();
    project.data->items = {bitmap, inset};
    const QString projectPath = temp.filePath(QStringLiteral("pictures.PlexaProject"));
    ASSERT_TRUE(SaveProject(project, projectPath));
    // Only the registration ends here; the store object lives on to the end of the test, which the
    // base-folder check below relies on.
    CNBMSMan::SetApplicationStore(nullptr);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs with no DISPLAY or platform choice inherited from the test's environment.
    // TMPDIR points into the temporary folder, so whatever temporary files the child makes fall
    // inside the folder this test inspects.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    // Loading may measure and store the painting speed: keep the user's own
    // settings out of it.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), temp.filePath(QStringLiteral("config")));
    process.setProcessEnvironment(env);
    process.start(plexa::test::PlexaBinary(), {QStringLiteral("--info"), projectPath});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray items =
        QJsonDocument::fromJson(process.readAllStandardOutput()).object()[QStringLiteral("items")].toArray();
    ASSERT_EQ(items.size(), 2);
    // The command's picture store was cleaned away when it ended; this
    // process's store is alive and stays.
    EXPECT_EQ(QDir(store.GetBaseFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(store.GetInstanceFolder()).fileName()});

    const QJsonObject first = items[0].toObject();
    EXPECT_EQ(first[QStringLiteral("class")].toString(), QStringLiteral("CCBitmapItem"));
    EXPECT_EQ(first[QStringLiteral("naturalWidth")].toInt(), 30);
    EXPECT_EQ(first[QStringLiteral("naturalHeight")].toInt(), 20);
    // The item's width is its frame's 60, not the picture's natural 30.
    EXPECT_EQ(first[QStringLiteral("width")].toDouble(), 60.0);
    const QJsonObject second = items[1].toObject();
    EXPECT_EQ(second[QStringLiteral("class")].toString(), QStringLiteral("CCInsetItem"));
    // For the inset, naturalWidth is the embedded data's width of 64, and embeddedItemCount counts
    // its two cloned bitmaps.
    EXPECT_EQ(second[QStringLiteral("naturalWidth")].toInt(), 64);
    EXPECT_EQ(second[QStringLiteral("embeddedItemCount")].toInt(), 2);
}

} // namespace
