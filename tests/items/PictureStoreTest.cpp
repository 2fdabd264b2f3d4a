/*
 * Tests the picture store CNBMSMan and the pictures it hands out. Each store instance claims its
 * own folder under a shared base folder and holds a check file there while it lives. NewPicture
 * makes a picture, which is filled from a file, a stream or an image; its bytes are copied into
 * the instance folder under a TMP name built from the picture's id, and it is decoded when needed.
 * The tests cover clean-up of folders whose marker is free, refusal of oversized or undecodable
 * input before anything is copied, archive round trips and damaged records, bitmaps released when
 * out of use, EXIF orientation and colour-space conversion. Most tests use ScopedPictureStore,
 * which installs a store over a temporary folder as the application's store for the test's
 * duration.
 */
#include "PictureTestSupport.h"
#include "TestSupport.h"

#include "archive/CArchive.h"
#include "archive/CImageBudget.h"
#include "items/CNBMSItem.h"
#include "items/CNBMSMan.h"
#include "platform/CExclusiveFile.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace plexa::test;

namespace {

// The marker file inside an instance folder. While the owning store lives, CExclusiveFile::IsFree
// reports it busy; a free marker is what the clean-up test uses to stand for an instance that is
// gone.
QString CheckPath(const CNBMSMan& store)
{
    return QDir(store.GetInstanceFolder()).filePath(QStringLiteral("check.dat"));
}

// Two stores over the same root must not share a folder, and each must hold its own marker for as
// long as it lives.
TEST(PictureStoreTest, TwoInstancesGetTheirOwnHeldFolders)
{
    QTemporaryDir temp;
    CNBMSMan first(temp.path());
    CNBMSMan second(temp.path());
    ASSERT_TRUE(first.IsUsable());
    ASSERT_TRUE(second.IsUsable());
    EXPECT_NE(first.GetInstanceFolder(), second.GetInstanceFolder());
    // The base folder is one fixed name under the given root, shared by every instance; only the
    // folders inside it differ.
    EXPECT_EQ(first.GetBaseFolder(), QDir(temp.path()).filePath(QStringLiteral(
                                         "{203A6448-042B-454A-AE3B-8703DEB57785}")));
    // Instance folders are 'F', then 14 decimal digits, then 8 lower-case hex digits. The clean-up
    // test builds a fake folder in exactly this form so that it counts as an instance folder.
    EXPECT_TRUE(QFileInfo(first.GetInstanceFolder()).fileName().contains(
        QRegularExpression(QStringLiteral("^F[0-9]{14}[0-9a-f]{8}$"))));
    EXPECT_FALSE(CExclusiveFile::IsFree(CheckPath(first)));
    EXPECT_FALSE(CExclusiveFile::IsFree(CheckPath(second)));
}

TEST(PictureStoreTest, ExitCleansDeadFoldersButNotLiveOnes)
{
    QTemporaryDir temp;
    auto live = std::make_unique<CNBMSMan>(temp.path());
    auto leaving = std::make_unique<CNBMSMan>(temp.path());
    ASSERT_TRUE(live->IsUsable() && leaving->IsUsable());
    const QDir base(live->GetBaseFolder());

    // A crashed instance: its marker is free, its pictures remain.
    const QString dead = base.filePath(QStringLiteral("F20240101120000deadbeef"));
    ASSERT_TRUE(QDir().mkpath(dead));
    ASSERT_TRUE(WriteFile(dead + QStringLiteral("/check.dat"), ""));
    ASSERT_TRUE(WriteFile(dead + QStringLiteral("/TMP0000000a.png"), "x"));
    // Files with and without an extension are both placed here, so the whole dead folder must
    // disappear, not just files of one form.
    ASSERT_TRUE(WriteFile(dead + QStringLiteral("/TMP0000000B"), "x"));
    // Folders that are not instance folders are never touched.
    const QString foreign = base.filePath(QStringLiteral("Fnotours"));
    ASSERT_TRUE(QDir().mkpath(foreign));
    ASSERT_TRUE(WriteFile(foreign + QStringLiteral("/check.dat"), ""));
    ASSERT_TRUE(WriteFile(foreign + QStringLiteral("/TMP00000001.png"), "x"));

    // The live instance gets a stored picture, so the test can check that another instance's exit
    // leaves live files alone.
    auto picture = live->NewPicture();
    ASSERT_TRUE(picture->FillFromImage(Quadrants(4, 4)));
    const QString leavingFolder = leaving->GetInstanceFolder();

    // Destroy runs the exit clean-up while live still holds its marker. It must remove the dead
    // folder and leaving's own folder, and keep live's folder and the folder whose name does not
    // fit the pattern.
    leaving->Destroy();
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_FALSE(QFileInfo::exists(leavingFolder));
    EXPECT_TRUE(QFileInfo::exists(picture->GetFilePath()));
    EXPECT_TRUE(QFileInfo::exists(CheckPath(*live)));
    EXPECT_TRUE(QFileInfo::exists(foreign + QStringLiteral("/TMP00000001.png")));

    // Clean-up never touches the foreign folder, so it is removed by hand first; otherwise the
    // base folder could not vanish when the last instance is destroyed.
    ASSERT_TRUE(QDir(foreign).removeRecursively());
    live.reset();   // the last instance leaves: everything goes
    EXPECT_FALSE(QFileInfo::exists(base.path()));
}

// FillFromFile splits the source name at its last dot, so the stem is "holiday.photo" and the
// extension ".png". The copy is named TMP plus the id, then the extension, and Find returns that
// same shared picture.
TEST(PictureStoreTest, PictureFromFileKeepsNameAndDecodes)
{
    ScopedPictureStore scope;
    const QString source = scope.temp.filePath(QStringLiteral("holiday.photo.png"));
    ASSERT_TRUE(WriteFile(source, EncodeImage(Quadrants(40, 20), "png")));

    auto picture = scope.store->NewPicture();
    ASSERT_TRUE(picture->FillFromFile(source));
    EXPECT_EQ(picture->GetStem(), QStringLiteral("holiday.photo"));
    EXPECT_EQ(picture->GetExtension(), QStringLiteral(".png"));
    // The id is written as 8 zero-padded lower-case hex digits: for example, id 26 gives
    // TMP0000001a.png.
    EXPECT_EQ(QFileInfo(picture->GetFilePath()).fileName(),
              QStringLiteral("TMP%1.png").arg(picture->GetId(), 8, 16, QLatin1Char('0')));
    EXPECT_EQ(picture->GetBitmap().size(), QSize(40, 20));
    EXPECT_EQ(scope.store->Find(picture->GetId()), picture);
}

// Decoding goes by the file's content, not its name. A PNG named .jpg and a JPEG with no extension
// must both decode to 12 by 8.
TEST(PictureStoreTest, OfferedFormatsDecodeWhateverTheirExtension)
{
    ScopedPictureStore scope;
    const struct {
        const char* format;
        const char* name;
    } cases[] = {{"png", "a.png"}, {"jpeg", "b.jpg"}, {"bmp", "c.bmp"}, {"tiff", "d.tif"},
                 {"png", "renamed.jpg"}, {"jpeg", "no_extension"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scope.temp.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(WriteFile(path, EncodeImage(Quadrants(12, 8), c.format)));
        auto picture = scope.store->NewPicture();
        ASSERT_TRUE(picture->FillFromFile(path));
        EXPECT_EQ(picture->GetBitmap().size(), QSize(12, 8));
    }
}

// FillFromFile reports false for bytes that cannot be decoded. The picture then stays unusable and
// its bitmap null.
TEST(PictureStoreTest, UndecodableFileIsNotUsable)
{
    ScopedPictureStore scope;
    const QString source = scope.temp.filePath(QStringLiteral("broken.png"));
    ASSERT_TRUE(WriteFile(source, "not a picture at all"));
    auto picture = scope.store->NewPicture();
    EXPECT_FALSE(picture->FillFromFile(source));
    EXPECT_FALSE(picture->IsUsable());
    EXPECT_TRUE(picture->GetBitmap().isNull());
}

// Files that begin like a PNG but are huge or lie about their size are
// refused from their first bytes: nothing is copied into the store, nothing
// is decoded, nothing is left behind. (How fast: bench_huge_picture.)
TEST(PictureStoreTest, HugeOrLyingPicturesAreRefusedFromTheirHeaderAndLeaveNothing)
{
    ScopedPictureStore scope;
    const QByteArray png = EncodeImage(Quadrants(64, 64), "png");
    const QByteArray signature = png.left(8);
    // The first chunk's width and height fields sit at offsets 16 and 20: after the 8-byte
    // signature come the chunk's 4-byte length and 4-byte type. Both are overwritten big-endian.
    QByteArray claimsHuge = png;   // IHDR says 100,000 × 100,000
    qToBigEndian<quint32>(100000, claimsHuge.data() + 16);
    qToBigEndian<quint32>(100000, claimsHuge.data() + 20);
    const struct
    {
        const char* name;
        QByteArray head;
        qint64 size;   // the file is made this long with a hole after the head
    } cases[] = {
        {"signature, then 256 MB of nothing", signature, qint64(256) << 20},
        {"a real header, then 256 MB of nothing", png.left(33), qint64(256) << 20},
        {"a header claiming 10^10 pixels", claimsHuge, claimsHuge.size()},
        {"larger than the whole image budget", png, CImageBudget::Shared().Limit() + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = scope.temp.filePath(QStringLiteral("huge.png"));
        ASSERT_TRUE(WriteFile(path, c.head));
        // QFile::resize extends the file past the written head. The extra bytes read as zeros, and
        // the reported size becomes the case's size.
        ASSERT_TRUE(QFile(path).resize(c.size));
        auto picture = scope.store->NewPicture();
        EXPECT_FALSE(picture->FillFromFile(path));
        // After each refusal only check.dat may remain in the instance folder; QDir::Hidden makes
        // hidden files count too.
        EXPECT_EQ(QDir(scope.store->GetInstanceFolder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("check.dat")}));
    }
}

// The copy ends where the PNG ends. A megabyte of trailing bytes is not stored, so the stored file
// is exactly as long as the encoded image.
TEST(PictureStoreTest, APngIsCopiedUpToItsEndAndNoFurther)
{
    ScopedPictureStore scope;
    const QByteArray png = EncodeImage(Quadrants(40, 20), "png");
    const QString path = scope.temp.filePath(QStringLiteral("trailing.png"));
    ASSERT_TRUE(WriteFile(path, png + QByteArray(1 << 20, 'x')));
    auto picture = scope.store->NewPicture();
    ASSERT_TRUE(picture->FillFromFile(path));
    EXPECT_EQ(QFileInfo(picture->GetFilePath()).size(), png.size());
    EXPECT_EQ(picture->GetBitmap().size(), QSize(40, 20));
}

// The names contain '..' runs, forward and back slashes, a non-ASCII extension and an overlong
// extension. Each must still yield a file directly inside the instance folder, named TMP and with
// no '..' in it.
TEST(PictureStoreTest, HostileNamesStayInsideTheInstanceFolder)
{
    ScopedPictureStore scope;
    const QByteArray png = EncodeImage(Quadrants(4, 4), "png");
    const QString names[] = {
        QStringLiteral("../../escape.png"),
        QStringLiteral("..\\..\\escape.png"),
        QStringLiteral("pic.png/../../x"),
        QStringLiteral("pic.png\\..\\x"),
        QStringLiteral("pic../.."),
        QStringLiteral("pic./etc/passwd"),
        QStringLiteral(".."),
        QStringLiteral("pic.p\u00e9g"),
        QStringLiteral("pic.averyveryverylongextension"),
    };
    // Both sides are compared as canonical paths, which resolve symbolic links and relative parts
    // in the temporary folder's path.
    const QString folder = QDir(scope.store->GetInstanceFolder()).canonicalPath();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto picture = scope.store->NewPicture();
        QBuffer buffer;
        buffer.setData(png);
        buffer.open(QIODevice::ReadOnly);
        ASSERT_TRUE(picture->FillFromStream(buffer, name));
        const QFileInfo file(picture->GetFilePath());
        EXPECT_EQ(file.canonicalPath(), folder);
        EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("TMP")));
        EXPECT_FALSE(file.fileName().contains(QStringLiteral("..")));
    }
}

// Serialize writes the picture's names and bytes, and reads them back into a picture with its own
// file holding the same bytes. The record opens with a zero 16-bit word, the form word that the
// damaged-record test varies.
TEST(PictureStoreTest, RecordRoundTripKeepsBytesAndNames)
{
    ScopedPictureStore scope;
    const QByteArray png = EncodeImage(Quadrants(10, 6), "png");
    const QString source = scope.temp.filePath(QStringLiteral("a.png"));
    ASSERT_TRUE(WriteFile(source, png));
    auto picture = scope.store->NewPicture();
    ASSERT_TRUE(picture->FillFromFile(source));

    const QByteArray record = StoreToBytes([&](CArchive& ar) { picture->Serialize(ar); });
    auto loaded = scope.store->NewPicture();
    ASSERT_TRUE(LoadFromBytes(record, [&](CArchive& ar) { loaded->Serialize(ar); }));
    EXPECT_EQ(loaded->GetStem(), QStringLiteral("a"));
    EXPECT_EQ(loaded->GetExtension(), QStringLiteral(".png"));
    QFile file(loaded->GetFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), png);
    EXPECT_EQ(loaded->GetBitmap().size(), QSize(10, 6));
    EXPECT_EQ(record.left(2), Hex("00 00"));
}

TEST(PictureStoreTest, DamagedRecordsFailTheLoad)
{
    ScopedPictureStore scope;
    const QByteArray png = EncodeImage(Quadrants(10, 6), "png");
    // Builds a record by hand in the order the loader reads it: form word, stem, extension, byte
    // count, bytes. Each case below breaks exactly one part.
    const auto record = [](quint16 word, const QByteArray& bytes, qint32 count) {
        return StoreToBytes([&](CArchive& ar) {
            ar.WriteWord(word);
            ar.WriteString(QStringLiteral("a"));
            ar.WriteString(QStringLiteral(".png"));
            ar.WriteInt(count);
            ar.WriteBytes(bytes.constData(), bytes.size());
        });
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"truncated bytes", record(0, png, static_cast<qint32>(png.size())).chopped(10)},
        {"count beyond the end", record(0, png, 0x7FFFFFFF)},
        {"negative count", record(0, png, -1)},
        {"undecodable bytes", record(0, "garbage!", 8)},
        {"unknown form", record(1, png, static_cast<qint32>(png.size()))},
        {"cut inside the names", record(0, png, 0).left(5)},
    };
    // Every damaged record must make the load fail and leave no bitmap. A count of 0x7FFFFFFF or
    // -1 must be refused without reading past the record's end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto picture = scope.store->NewPicture();
        EXPECT_FALSE(LoadFromBytes(c.bytes, [&](CArchive& ar) { picture->Serialize(ar); }));
        EXPECT_TRUE(picture->GetBitmap().isNull());
    }
}

// A picture that was never filled has nothing to write, so storing it throws CArchiveException
// instead of writing a record.
TEST(PictureStoreTest, StoringAnUnusablePictureFails)
{
    ScopedPictureStore scope;
    auto picture = scope.store->NewPicture();
    EXPECT_THROW(StoreToBytes([&](CArchive& ar) { picture->Serialize(ar); }), CArchiveException);
}

// SetInUse gets the ids still in use. Every other picture drops its decoded bitmap but keeps its
// file, and GetBitmap decodes that file again on the next call.
TEST(PictureStoreTest, PicturesOutOfUseReleaseTheirBitmapButKeepTheirFiles)
{
    ScopedPictureStore scope;
    auto kept = scope.store->NewPicture();
    auto dropped = scope.store->NewPicture();
    ASSERT_TRUE(kept->FillFromImage(Quadrants(8, 8)));
    ASSERT_TRUE(dropped->FillFromImage(Quadrants(8, 8)));

    scope.store->SetInUse({static_cast<qint64>(kept->GetId())});
    EXPECT_TRUE(kept->IsLoaded());
    EXPECT_FALSE(dropped->IsLoaded());
    EXPECT_TRUE(QFileInfo::exists(dropped->GetFilePath()));
    // Shown again (redo): decoded from its file.
    EXPECT_EQ(dropped->GetBitmap().size(), QSize(8, 8));
    EXPECT_TRUE(dropped->IsLoaded());
}

// When a file occupies the base folder's path the store cannot make its folders, so it reports
// itself unusable and NewPicture returns nullptr.
TEST(PictureStoreTest, UnusableStoreMakesNoPictures)
{
    QTemporaryDir temp;
    // The base folder's place is taken by a file.
    ASSERT_TRUE(WriteFile(QDir(temp.path()).filePath(QStringLiteral(
                              "{203A6448-042B-454A-AE3B-8703DEB57785}")), "x"));
    CNBMSMan store(temp.path());
    EXPECT_FALSE(store.IsUsable());
    EXPECT_EQ(store.NewPicture(), nullptr);
}

// EXIF orientation -> the turn that makes the picture upright.
QImage Upright(const QImage& raw, int orientation)
{
    // Maps each orientation value to a horizontal mirror and a turn; QTransform turns clockwise on
    // the y-down image. Any value outside 2 to 8, such as 1 and 9 below, leaves the image as it
    // is.
    const auto rotate = [](const QImage& image, int degrees) {
        return image.transformed(QTransform().rotate(degrees));
    };
    const auto flipH = [](const QImage& image) { return image.mirrored(true, false); };
    switch (orientation) {
    case 2: return flipH(raw);
    case 3: return rotate(raw, 180);
    case 4: return flipH(rotate(raw, 180));
    // For 5 and 7 the turn is applied first and the mirror second. Either way, the 64 by 32 source
    // comes out 32 by 64.
    case 5: return flipH(rotate(raw, 90));
    case 6: return rotate(raw, 90);
    case 7: return flipH(rotate(raw, 270));
    case 8: return rotate(raw, 270);
    default: return raw;
    }
}

class PictureOrientationTest : public testing::TestWithParam<int>
{
};

TEST_P(PictureOrientationTest, ExifOrientationIsTurnedUpright)
{
    ScopedPictureStore scope;
    const int orientation = GetParam();
    const QImage raw = Quadrants(64, 32);
    const QString source = scope.temp.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(WriteFile(source, JpegWithOrientation(raw, orientation)));

    auto picture = scope.store->NewPicture();
    ASSERT_TRUE(picture->FillFromFile(source));
    const QImage shown = picture->GetBitmap();
    const QImage expected = Upright(raw, orientation);
    // The sizes are checked first, because pixel probes at quarter positions only make sense when
    // both images have the same width and height.
    ASSERT_EQ(shown.size(), expected.size());
    const int w = expected.width();
    const int h = expected.height();
    // Each probe lies in the middle of one quadrant, away from colour bleeding at the quadrant
    // edges. NearColor's tolerance absorbs the shifts JPEG compression causes.
    for (const QPoint p : {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4),
                           QPoint(3 * w / 4, 3 * h / 4)}) {
        EXPECT_TRUE(NearColor(shown.pixel(p), expected.pixel(p)))
            << "at " << p.x() << "," << p.y();
    }
}

// 1 is the upright value and 9 is out of range; both are expected to stay unturned.
INSTANTIATE_TEST_SUITE_P(AllOrientations, PictureOrientationTest,
                         testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9));

} // namespace

// A photo with another embedded profile looks the same in every output: its
// pixels are converted to sRGB when decoded.
TEST(PictureStoreTest, EmbeddedColourProfileIsConvertedToSrgb)
{
    ScopedPictureStore scope;
    QImage wide(8, 8, QImage::Format_RGB32);
    wide.fill(QColor(40, 180, 90));
    wide.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    const QString source = scope.temp.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(source));

    // The expected pixel is Qt's own conversion of the Display P3 colour to sRGB. Requiring a
    // difference from the raw value as well shows that a conversion really happened.
    QImage expected = wide.convertedToColorSpace(QColorSpace(QColorSpace::SRgb));
    auto picture = scope.store->NewPicture();
    ASSERT_TRUE(picture->FillFromFile(source));
    const QRgb shown = picture->GetBitmap().pixel(3, 3);
    EXPECT_EQ(shown, expected.pixel(3, 3));
    EXPECT_NE(shown, wide.pixel(3, 3));
}
