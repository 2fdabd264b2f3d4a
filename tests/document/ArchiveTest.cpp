/*
 * Tests for CArchive that pin the exact byte layout of primitives, booleans, length-prefixed
 * strings, element counts and record headers. They also check that short input, oversized lengths,
 * use in the wrong direction and a failing device raise CArchiveException with the expected cause.
 * Stores go through StoreToBytes and loads through LoadFromBytes, which by default also demands
 * that every byte is consumed. LoadFailure opens its own buffer so that the thrown cause can be
 * inspected.
 */
#include "TestSupport.h"
#include "archive/CArchive.h"

#include <QBuffer>
#include <gtest/gtest.h>

using plexa::test::Hex;
using plexa::test::LoadFromBytes;
using plexa::test::StoreToBytes;

namespace {

// Each 'あ' is one UTF-16 unit, so n characters take 2n bytes after the wide-string prefix.
QString Repeated(qsizetype n) { return QString(n, QChar(u'あ')); }

// Returns the cause of the CArchiveException that read throws. When nothing is thrown it returns
// Generic, but the ADD_FAILURE still fails the test even where Generic was expected.
CArchiveException::Cause LoadFailure(const QByteArray& bytes, const std::function<void(CArchive&)>& read)
{
    // QBuffer needs a non-const QByteArray, hence the copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    try {
        CArchive ar(&buffer, CArchive::Load);
        read(ar);
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << "load did not fail";
    return CArchiveException::Generic;
}

} // namespace

TEST(Archive, PrimitivesAreLittleEndianAndBitExact)
{
    const float tricky = -0.0f;
    const QByteArray bytes = StoreToBytes([&](CArchive& ar) {
        ar.WriteByte(0xAB);
        ar.WriteWord(0x1234);
        ar.WriteInt(-2);
        ar.WriteUInt(0xFF000000u);
        ar.WriteFloat(1.5f);
        ar.WriteFloat(tricky);
        ar.WriteDouble(-2.0);
        ar.WriteBool(true);
    });
    // Worked bytes: 0x1234 stores as 34 12, -2 as FE FF FF FF, 1.5f as 00 00 C0 3F (bits
    // 0x3FC00000 reversed), -0.0f keeps its sign bit as 00 00 00 80, and true as 01.
    EXPECT_EQ(bytes, Hex("AB 3412 FEFFFFFF 000000FF 0000C03F 00000080 00000000000000C0 01"));

    EXPECT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) {
        EXPECT_EQ(ar.ReadByte(), 0xAB);
        EXPECT_EQ(ar.ReadWord(), 0x1234);
        EXPECT_EQ(ar.ReadInt(), -2);
        EXPECT_EQ(ar.ReadUInt(), 0xFF000000u);
        EXPECT_EQ(ar.ReadFloat(), 1.5f);
        // -0.0f compares equal to 0.0f, so only signbit shows whether the sign survived.
        EXPECT_TRUE(std::signbit(ar.ReadFloat()));
        EXPECT_EQ(ar.ReadDouble(), -2.0);
        EXPECT_TRUE(ar.ReadBool());
    }));
}

TEST(Archive, AnyNonZeroByteReadsAsTrue)
{
    EXPECT_TRUE(LoadFromBytes(Hex("02 FF 00"), [](CArchive& ar) {
        EXPECT_TRUE(ar.ReadBool());
        EXPECT_TRUE(ar.ReadBool());
        EXPECT_FALSE(ar.ReadBool());
    }));
}

struct LengthForm
{
    qsizetype length;
    const char* prefix;   // bytes after the FF FE FF marker
};

class ArchiveStringLength : public testing::TestWithParam<LengthForm>
{
};

TEST_P(ArchiveStringLength, UsesTheDocumentedLengthForm)
{
    const LengthForm form = GetParam();
    const QString text = Repeated(form.length);
    const QByteArray bytes = StoreToBytes([&](CArchive& ar) { ar.WriteString(text); });
    const QByteArray prefix = Hex("FFFEFF") + Hex(form.prefix);
    EXPECT_EQ(bytes.left(prefix.size()), prefix);
    EXPECT_EQ(bytes.size(), prefix.size() + form.length * 2);
    EXPECT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), text); }));
}

// These are the boundaries of the length forms. Up to 254 fits in one byte, since FF is the
// escape. 255 to 65533 take FF plus a word. 65534 and 65535 move to a dword after FF FFFF, so the
// word values FFFE and FFFF never serve as lengths.
INSTANTIATE_TEST_SUITE_P(Forms, ArchiveStringLength,
                         testing::Values(LengthForm{0, "00"}, LengthForm{254, "FE"},
                                         LengthForm{255, "FF FF00"}, LengthForm{65533, "FF FDFF"},
                                         LengthForm{65534, "FF FFFF FEFF0000"},
                                         LengthForm{65535, "FF FFFF FFFF0000"}),
                         [](const testing::TestParamInfo<LengthForm>& info) {
                             // Test names are built from the length, for example Length65534.
                             return "Length" + std::to_string(info.param.length);
                         });

TEST(Archive, ReadsEveryStringForm)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    // Narrow strings have no FF FE FF marker, and their bytes are decoded as code page 932. In the
    // qword case, a dword of FFFFFFFF escapes once more to a 64-bit length.
    const Case cases[] = {
        {"narrow ascii", Hex("03 616263"), QStringLiteral("abc")},
        {"narrow cp932", Hex("06 93FA967B8CEA"), QStringLiteral("日本語")},
        {"narrow half-width katakana", Hex("02 B1B2"), QStringLiteral("ｱｲ")},
        {"narrow word length", Hex("FF 0300 78797A"), QStringLiteral("xyz")},
        {"narrow dword length", Hex("FF FFFF 02000000 6869"), QStringLiteral("hi")},
        {"wide byte length", Hex("FFFEFF 02 4230 4430"), QStringLiteral("あい")},
        {"wide word length", Hex("FFFEFF FF 0100 4100"), QStringLiteral("A")},
        {"wide dword length", Hex("FFFEFF FF FFFF 01000000 4100"), QStringLiteral("A")},
        {"wide qword length", Hex("FFFEFF FF FFFF FFFFFFFF 0100000000000000 4100"),
         QStringLiteral("A")},
        {"empty wide", Hex("FFFEFF 00"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(LoadFromBytes(c.bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadString(), c.expected); }));
    }
}

TEST(Archive, ShortOrOversizedStringsFailWithEndOfFile)
{
    // Each announced length exceeds the bytes present. The 2^31-unit and 64-bit lengths must
    // report EndOfFile like the merely short ones.
    const QByteArray cases[] = {
        Hex("05 6162"),                                // narrow, 3 bytes missing
        Hex("FFFEFF 02 4100"),                         // wide, one unit missing
        Hex("FFFEFF FF FFFF FEFFFF7F"),                // 2^31 units announced, nothing there
        Hex("FFFEFF FF FFFF FFFFFFFF FFFFFFFFFFFFFF7F"), // absurd 64-bit length
        Hex("FF"),                                     // escape without its word
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(LoadFailure(bytes, [](CArchive& ar) { ar.ReadString(); }),
                  CArchiveException::EndOfFile);
    }
}

TEST(Archive, CountsLargerThanTheRemainingBytesAreRefused)
{
    // ReadCount takes the element size. Sixteen 1-byte elements need 16 bytes but only 8 follow,
    // and FFFFFFFF elements of 4 bytes are refused the same way. A count of 2 followed by two
    // 4-byte ints is accepted.
    const QByteArray bytes = Hex("10000000 0102030405060708");   // 16 elements of 1 byte, 8 there
    EXPECT_EQ(LoadFailure(bytes, [](CArchive& ar) { ar.ReadCount(1); }), CArchiveException::EndOfFile);
    EXPECT_EQ(LoadFailure(Hex("FFFFFFFF"), [](CArchive& ar) { ar.ReadCount(4); }),
              CArchiveException::EndOfFile);
    EXPECT_TRUE(LoadFromBytes(Hex("02000000 01000000 02000000"), [](CArchive& ar) {
        EXPECT_EQ(ar.ReadCount(4), 2);
        ar.ReadInt();
        ar.ReadInt();
    }));
}

TEST(Archive, RecordHeaderChecksTagAndVersion)
{
    // The header is one tag byte and a little-endian word version; storing returns the version it
    // was given.
    EXPECT_EQ(StoreToBytes([](CArchive& ar) { EXPECT_EQ(SerializeRecordHeader(ar, 0x44, 2), 2); }),
              Hex("44 0200"));
    // On load, an older version (1 against 2) is accepted and returned. A wrong tag or a newer
    // version (3) throws Generic, and a missing version word throws EndOfFile.
    EXPECT_TRUE(LoadFromBytes(Hex("44 0100"), [](CArchive& ar) {
        EXPECT_EQ(SerializeRecordHeader(ar, 0x44, 2), 1);
    }));
    EXPECT_EQ(LoadFailure(Hex("45 0000"), [](CArchive& ar) { SerializeRecordHeader(ar, 0x44, 2); }),
              CArchiveException::Generic);
    EXPECT_EQ(LoadFailure(Hex("44 0300"), [](CArchive& ar) { SerializeRecordHeader(ar, 0x44, 2); }),
              CArchiveException::Generic);
    EXPECT_EQ(LoadFailure(Hex("44"), [](CArchive& ar) { SerializeRecordHeader(ar, 0x44, 2); }),
              CArchiveException::EndOfFile);
}

TEST(Archive, UsingTheWrongDirectionIsAnArchiveError)
{
    // Writing to a loading archive throws Generic; reading from a storing archive must throw too,
    // whatever the cause.
    EXPECT_EQ(LoadFailure(Hex("00"), [](CArchive& ar) { ar.WriteByte(1); }), CArchiveException::Generic);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::Store);
    EXPECT_THROW(ar.ReadByte(), CArchiveException);
}

TEST(Archive, LargeWritesAndReadsCrossTheInternalBuffer)
{
    // The bytes follow i * 7, wrapping modulo 256, so any lost or shifted byte shows up in the
    // comparison.
    QByteArray block(100000, Qt::Uninitialized);
    for (qsizetype i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 7);
    const QByteArray bytes = StoreToBytes([&](CArchive& ar) {
        ar.WriteByte(1);
        ar.WriteBytes(block.constData(), block.size());
        ar.WriteInt(42);
    });
    ASSERT_EQ(bytes.size(), 1 + block.size() + 4);
    EXPECT_TRUE(LoadFromBytes(bytes, [&](CArchive& ar) {
        EXPECT_EQ(ar.ReadByte(), 1);
        EXPECT_EQ(ar.ReadBytes(block.size()), block);
        EXPECT_EQ(ar.ReadInt(), 42);
    }));
}

TEST(Archive, AFailingDeviceReportsAWriteFault)
{
    QBuffer buffer;   // never opened: every write fails
    CArchive ar(&buffer, CArchive::Store);
    // WriteInt sits outside the try, so it must not throw; the fault is expected only when Flush
    // pushes the bytes to the device.
    ar.WriteInt(1);
    try {
        ar.Flush();
        FAIL() << "flush succeeded";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::WriteFault);
    }
}
