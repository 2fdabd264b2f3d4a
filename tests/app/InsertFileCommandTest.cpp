// 挿入 > 画像ファイル...: the dialog it opens, and a chosen picture, drawing or
// unusable file inserted as a drop of that file would be.

#include "ScopedPictureStore.h"
#include "TestSupport.h"

#include "app/CInsertFileCommand.h"
#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "document/CUndoBuffer.h"
#include "items/CCImageItem.h"
#include "items/CCKind.h"
#include "items/CCItemTypes.h"
#include "model/CCData.h"
#include "model/CCInsetItem.h"
#include "platform/CCommandIds.h"
#include "platform/CUserMessage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Fixture around an 800 × 600 document whose save dialog is a lambda. The lambda records each
// request and returns `answer`, so an empty answer acts as a cancelled dialog and a path as the
// chosen file.
class InsertFileCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        doc.GetData()->width = 800;
        doc.GetData()->height = 600;
        doc.SetSaveDialog([this](const CFileDialogDFRequest& request) {
            requests.push_back(request);
            return answer;
        });
    }
    QString Picture(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(20, 120, 220));
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The undo buffer's current position. Tests compare it before and after a run to count the
    // undo steps the command made.
    int Steps() const { return doc.GetUndoBuffer()->GetCurrentPosition(); }
    bool Run()
    {
        // While this handler is in scope, every user message raised by the command is appended to
        // `messages` rather than shown, so tests can assert on the exact texts.
        CUserMessage::ScopedHandler collect([this](const QString& text, CUserMessage::Icon) { messages << text; });
        return command.OnCommand(CCommandIds::ID_INSERT_PICTURE_FILE);
    }

    CScopedStore store;
    QTemporaryDir dir;
    CPlexaDoc doc;
    QPointF visibleCentre{300, 200};
    // Both lambdas are read when the command runs. The centre comes from the `visibleCentre`
    // member; the other lambda always returns 1000000.
    CInsertFileCommand command{doc, [this] { return visibleCentre; }, [] { return qint64(1000000); }};
    QString answer;
    std::vector<CFileDialogDFRequest> requests;
    QStringList messages;
};

TEST_F(InsertFileCommand, TheDialogOffersPicturesAndDrawingsBesideTheSavedDrawing)
{
    const CFileDialogDFRequest untitled = CInsertFileCommand::DialogRequest(QString());
    EXPECT_FALSE(untitled.save);
    EXPECT_TRUE(untitled.initialName.isEmpty()) << "the folder last used";
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.bmp", "*.tif", "*.PlexaProject"})
        EXPECT_TRUE(untitled.filter.contains(QLatin1String(pattern))) << pattern;
    const QString saved = QDir::toNativeSeparators(dir.filePath(QStringLiteral("a.PlexaProject")));
    // With a saved drawing, the dialog starts in that drawing's folder: the native folder path
    // plus a trailing separator, with no file name.
    EXPECT_EQ(CInsertFileCommand::DialogRequest(saved).initialName,
              QDir::toNativeSeparators(dir.path()) + QDir::separator());

    CCmdUI ui;
    ASSERT_TRUE(command.UpdateCommandUI(CCommandIds::ID_INSERT_PICTURE_FILE, ui));
    EXPECT_TRUE(ui.enabled);
    // An empty path from the dialog: the command still reports the command as handled, asks
    // exactly once, and adds no undo step.
    answer.clear();   // cancelled
    const int steps = Steps();
    EXPECT_TRUE(Run());
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_EQ(Steps(), steps);
}

TEST_F(InsertFileCommand, APictureComesInCentredOnTheVisibleCanvasSelectedAsOneStep)
{
    answer = Picture(QStringLiteral("p.png"), QSize(60, 40));
    const int steps = Steps();
    EXPECT_TRUE(Run());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_EQ(doc.GetData()->items.size(), 1u);
    EXPECT_EQ(doc.GetData()->selection, (std::vector<int>{0}));
    const CCItem& item = *doc.GetData()->items[0];
    EXPECT_TRUE(IsKind<CCImageItem>(item) || IsKind<CCInsetItem>(item));
    // The 60 × 40 picture's bounds are centred on (300, 200) within a pixel, so the box runs from
    // about 270 to 330 across and 180 to 220 down.
    EXPECT_NEAR(item.GetBounds().center().x(), visibleCentre.x(), 1.0);
    EXPECT_NEAR(item.GetBounds().center().y(), visibleCentre.y(), 1.0);
    EXPECT_NEAR(item.GetBounds().width(), 60, 1.0);
}

TEST_F(InsertFileCommand, AFileThatGivesNothingIsToldAndChangesNothing)
{
    QFile text(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture");
    text.close();
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("\x89PNG not really");
    broken.close();
    // Three failures in turn: a text file, a file with a PNG-like start but no real image, and a
    // path that does not exist. Each must give the single nothing-inserted message, no undo step
    // and no item.
    for (const QString& path : {text.fileName(), broken.fileName(), dir.filePath(QStringLiteral("gone.png"))}) {
        SCOPED_TRACE(path.toStdString());
        messages.clear();
        answer = path;
        const int steps = Steps();
        EXPECT_TRUE(Run());
        EXPECT_EQ(messages, QStringList{CInsertFileCommand::kNothingInsertedMessage});
        EXPECT_EQ(Steps(), steps);
        EXPECT_TRUE(doc.GetData()->items.empty());
    }
}

} // namespace
