// A PNG export carries the project record: opening or dropping the picture
// gives the drawing back, byte for byte, while every other reader sees an
// ordinary picture; a damaged record falls back to the picture.
#include "ScopedPictureStore.h"
#include "InstalledTool.h"
#include "TestSupport.h"

#include "app/CExportCommands.h"
#include "archive/CPngProjectChunk.h"
#include "document/CCDataGetter.h"
#include "document/CDefaultFolders.h"
#include "document/CPlexaDoc.h"
#include "items/CCBitmapItem.h"
#include "model/CCData.h"
#include "model/CCInsetItem.h"
#include "model/CProjectData.h"
#include "output/CImageExport.h"
#include "platform/CUserMessage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to
// real content.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the whole buffer was written.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bytes a save of `doc` writes.
QByteArray SavedBytes(CPlexaDoc& doc, const QString& path)
{
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(doc.OnSaveDocument(path).Succeeded());
    return ReadAll(path);
}

class EditablePng : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every test starts from the exported PNG of the mixed 300-item fixture.
        ASSERT_TRUE(m_doc.OnOpenDocument(DataPath(QStringLiteral("projects/mixed300.PlexaProject"))));
        m_png = m_dir.filePath(QStringLiteral("drawing.png"));
        // The editor's command, its dialog answered with the PNG's name.
        m_doc.SetSaveDialog([this](const CFileDialogDFRequest&) { return m_png; });
        // Swallows any user message the export raises, so the test never waits on a prompt.
        CUserMessage::ScopedHandler quiet([](const QString&, CUserMessage::Icon) {});
        ASSERT_TRUE(CExportCommands(m_doc).OnCommand(CExportCommands::ID_EXPORT_IMAGE));
        // The document remembers where it exported; the tests rely on this being m_png.
        ASSERT_EQ(m_doc.GetImageExportPath(), m_png);
    }

    QString FilePath(const QString& name) const { return m_dir.filePath(name); }

    // The exported file with its project chunk changed by `damage` (given
    // the file and the chunk's offset), written under `name`.
    QString Damaged(const QString& name, const std::function<void(QByteArray&, qsizetype)>& damage)
    {
        QByteArray bytes = ReadAll(m_png);
        // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the chunk
        // starts 4 bytes before its type; the type must come after the 8-byte signature.
        const qsizetype type = bytes.indexOf(QByteArray(CPngProjectChunk::kType, 4));
        EXPECT_GT(type, 8);
        // `damage` gets the offset of the length field, so the data starts at offset + 8.
        damage(bytes, type - 4);
        const QString path = FilePath(name);
        EXPECT_TRUE(WriteAll(path, bytes));
        return path;
    }

    CScopedStore m_store;
    QTemporaryDir m_dir;
    CPlexaDoc m_doc;
    QString m_png;
};

} // namespace

TEST_F(EditablePng, OpeningTheExportGivesTheSameProjectBytesAsSaving)
{
    const QByteArray saved = SavedBytes(m_doc, FilePath(QStringLiteral("saved.PlexaProject")));

    CPlexaDoc reopened;
    // The PNG opens as a project, and saving it again must give exactly the bytes of a direct
    // save.
    ASSERT_TRUE(reopened.OnOpenDocument(m_png).Succeeded());
    EXPECT_EQ(SavedBytes(reopened, FilePath(QStringLiteral("again.PlexaProject"))), saved);
    EXPECT_EQ(reopened.GetData()->items.size(), m_doc.GetData()->items.size());
}

TEST_F(EditablePng, OtherReadersSeeAnOrdinaryPictureOfTheDrawing)
{
    const QImage picture(m_png);
    // Decoded by a plain image reader, the file shows exactly what CImageExport::Render draws for
    // the document.
    EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32),
              CImageExport::Render(*m_doc.GetData()).convertToFormat(QImage::Format_ARGB32));
    // pngcheck checks every chunk's CRC and the chunk naming rules.
    bool ok = false;
    // `ok` reports whether the tool ran and accepted the file; the report is printed on failure.
    const QString report = QString::fromUtf8(RunInstalledTool(QStringLiteral("pngcheck"), {QStringLiteral("-v"), m_png}, &ok));
    EXPECT_TRUE(ok) << report.toStdString();
    // Under PNG naming, a lower-case first letter marks a chunk as ancillary, so a reader that
    // does not know plPJ may skip it and still show the picture.
    EXPECT_TRUE(report.contains(QStringLiteral("chunk plPJ"))) << report.toStdString();
}

TEST_F(EditablePng, AnOpenedPictureIsUntitledAndSavingProposesAProjectBesideIt)
{
    CPlexaDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(m_png).Succeeded());
    // With no path name, a plain save cannot write a project record over the PNG.
    EXPECT_TRUE(reopened.GetPathName().isEmpty());
    EXPECT_EQ(reopened.GetTitle(), QStringLiteral("drawing.png"));
    EXPECT_FALSE(reopened.IsModified());

    const QByteArray png = ReadAll(m_png);
    std::vector<CFileDialogDFRequest> asked;
    reopened.SetSaveDialog([&asked](const CFileDialogDFRequest& request) {
        asked.push_back(request);
        // An empty answer stands for a cancelled dialog, so the save fails after asking once.
        return QString();   // cancelled
    });
    EXPECT_FALSE(reopened.OnFileSave().Succeeded());
    ASSERT_EQ(asked.size(), 1u);
    // The name offered is the picture's stem with the project extension, in the same folder:
    // drawing.png becomes drawing.PlexaProject.
    EXPECT_EQ(QDir::fromNativeSeparators(asked[0].initialName), FilePath(QStringLiteral("drawing.PlexaProject")));
    EXPECT_EQ(ReadAll(m_png), png);   // never overwritten by a project record
}

TEST_F(EditablePng, ADamagedRecordOpensAsThePictureAlone)
{
    const struct
    {
        const char* name;
        std::function<void(QByteArray&, qsizetype)> damage;
    } cases[] = {
        {"truncated.png", [](QByteArray& b, qsizetype at) { b.truncate(at + 200); }},
        {"claims2gb.png", [](QByteArray& b, qsizetype at) { qToBigEndian<quint32>(0x7FFFFFF0u, b.data() + at); }},
        {"badcrc.png", [](QByteArray& b, qsizetype at) { b[at + 8 + 20] = char(b[at + 8 + 20] ^ 0x55); }},
    };
    // The reference is the picture as an image reader decodes it from the undamaged export.
    const QImage expected = QImage(m_png).convertToFormat(QImage::Format_ARGB32);
    for (const auto& c : cases) {
        const QString path = Damaged(QString::fromUtf8(c.name), c.damage);
        CProjectData project;
        // The project loader must reject each damaged record rather than load part of it.
        EXPECT_FALSE(project.LoadFromFile(path)) << c.name;

        CPlexaDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path).Succeeded()) << c.name;
        const CCData& data = *doc.GetData();
        // The document falls back to a single bitmap item whose canvas matches the picture's size
        // and whose render matches its pixels.
        ASSERT_EQ(data.items.size(), 1u) << c.name;
        EXPECT_EQ(data.items[0]->GetTypeId(), CCBitmapItem::kTypeId) << c.name;
        EXPECT_EQ(QSize(data.width, data.height), expected.size()) << c.name;
        EXPECT_EQ(CImageExport::Render(data).convertToFormat(QImage::Format_ARGB32), expected) << c.name;
    }
}

TEST_F(EditablePng, ChunkReaderNeverTrustsTheClaimedLength)
{
    const auto read = [](QByteArray bytes) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return CPngProjectChunk::Read(buffer).status;
    };
    using S = CPngProjectChunk::Status;
    EXPECT_EQ(read(ReadAll(m_png)), S::Found);
    EXPECT_EQ(read(ReadAll(Damaged(QStringLiteral("huge.png"), [](QByteArray& b, qsizetype at) {
                  // 0xFFFFFFF0 exceeds PNG's 2^31 - 1 limit on chunk length, and the reader
                  // reports Damaged rather than trying to read that much.
                  qToBigEndian<quint32>(0xFFFFFFF0u, b.data() + at);
              }))),
              S::Damaged);
    // A project file lacks the PNG signature, so it is NotPng, not Damaged.
    EXPECT_EQ(read(ReadAll(DataPath(QStringLiteral("projects/mixed300.PlexaProject")))), S::NotPng);
    QByteArray plain;
    QBuffer out(&plain);
    out.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&out, "png");
    // A PNG that Qt writes has no project chunk.
    EXPECT_EQ(read(plain), S::NoProject);
    // 20 bytes are the 8-byte signature and 12 bytes of IHDR; a file cut there counts as having no
    // project rather than a damaged one.
    EXPECT_EQ(read(plain.left(20)), S::NoProject);   // cut inside the header
}

TEST_F(EditablePng, ChunkWalkStopsAtBytesThatAreNoChunkAndAfterItsBound)
{
    const auto walk = [](QByteArray bytes) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return CPngProjectChunk::Read(buffer);
    };
    using S = CPngProjectChunk::Status;
    const QByteArray exported = ReadAll(m_png);
    const CPngProjectChunk::CReadResult whole = walk(exported);
    EXPECT_EQ(whole.status, S::Found);
    EXPECT_EQ(whole.endOffset, -1) << "the walk ends at the drawing";

    QByteArray plain;
    QBuffer out(&plain);
    out.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&out, "png");
    // For a picture with no project, endOffset is the offset just past IEND, here the end of the
    // buffer.
    EXPECT_EQ(walk(plain).endOffset, plain.size());
    EXPECT_EQ(walk(plain + QByteArray(100, 'x')).endOffset, plain.size()) << "what follows IEND is not the picture";

    // A signature followed by zero bytes once read as endless empty chunks.
    const CPngProjectChunk::CReadResult zeros = walk(plain.left(8) + QByteArray(4 << 20, '\0'));
    EXPECT_EQ(zeros.status, S::NoProject);
    EXPECT_EQ(zeros.stopOffset, 8);
    EXPECT_EQ(zeros.endOffset, -1);
    // 25 bytes are IHDR's length, type, 13 data bytes and CRC; with it removed, the chunk at
    // offset 8 is not IHDR and the walk stops there.
    EXPECT_EQ(walk(plain.left(8) + plain.mid(8 + 25)).stopOffset, 8) << "IHDR must come first";

    // More chunks than the bound: the drawing after them is not looked for.
    QByteArray many = plain.left(8 + 25);
    for (int i = 0; i < CPngProjectChunk::kMaxChunks; ++i)
        many += QByteArray("\0\0\0\0abCD\0\0\0\0", 12);
    many += exported.mid(8 + 25);
    const CPngProjectChunk::CReadResult counted = walk(many);
    // The walk gives up at the bound without finding the chunk, and, unlike the cases above, no
    // stop offset is reported because no byte was rejected.
    EXPECT_EQ(counted.status, S::NoProject);
    EXPECT_EQ(counted.endOffset, -1);
    EXPECT_EQ(counted.stopOffset, -1);
}

TEST_F(EditablePng, DroppingTheExportInsertsTheDrawingAndADamagedOneThePicture)
{
    const QString damaged =
        Damaged(QStringLiteral("cut.png"), [](QByteArray& b, qsizetype at) { b.truncate(at + 100); });
    QMimeData mime;
    mime.setData(CCDataGetter::kUriListMime,
                 QUrl::fromLocalFile(m_png).toEncoded() + "\r\n" + QUrl::fromLocalFile(damaged).toEncoded() + "\r\n");
    CCData current;
    current.width = 1000;
    current.height = 1000;
    CCDataGetter getter(mime);
    // Dropped files can only be copied, never moved.
    EXPECT_EQ(getter.AllowedEffects(), CCDataGetter::EffectCopy);
    const CCDataGetter::CGetCItemsResult& result = getter.GetItems(QPointF(500, 500), &current);
    ASSERT_EQ(result.items.size(), 2u);
    // The intact export arrives as an inset item holding the whole drawing, and the damaged one as
    // a plain picture.
    const auto* inset = dynamic_cast<const CCInsetItem*>(result.items[0].get());
    ASSERT_NE(inset, nullptr);
    ASSERT_TRUE(inset->data);
    EXPECT_EQ(inset->data->items.size(), m_doc.GetData()->items.size());
    EXPECT_EQ(result.items[1]->GetTypeId(), CCBitmapItem::kTypeId);
}
