/*
 * Checks that CProfile stores integers, strings and binary blobs under a section name and reads
 * them back through a second handle. Reads fall back to the caller's default, or to an empty
 * optional for binary, when a value is missing or is of another kind. Values, whole sections and
 * the entire store can be deleted, each at its own scope. CAnsiCodePage::Decode is checked on
 * ASCII, on two-byte Japanese sequences and extended codes, and on input cut off mid-character.
 */
#include "platform/CAnsiCodePage.h"
#include "platform/CProfile.h"

#include <gtest/gtest.h>

namespace {
// Both profile tests write into this one section name, so DeleteSection here also removes anything
// the first test left in it.
const QString kSection = QStringLiteral("TestSection");
}

TEST(Profile, StoresIntStringAndBinaryValues)
{
    CProfile profile;
    ASSERT_TRUE(profile.WriteInt(kSection, QStringLiteral("Count"), -7));
    ASSERT_TRUE(profile.WriteString(kSection, QStringLiteral("Name"), QStringLiteral("既定")));
    ASSERT_TRUE(profile.WriteBinary(kSection, QStringLiteral("Blob"), QByteArray("\x00\x01\xFF", 3)));

    CProfile other;   // a second handle sees the same store
    EXPECT_EQ(other.GetInt(kSection, QStringLiteral("Count"), 0), -7);
    EXPECT_EQ(other.GetString(kSection, QStringLiteral("Name")), QStringLiteral("既定"));
    EXPECT_EQ(other.GetBinary(kSection, QStringLiteral("Blob")), QByteArray("\x00\x01\xFF", 3));

    // A missing name yields the default passed in: 42 for the int and "d" for the string.
    EXPECT_EQ(other.GetInt(kSection, QStringLiteral("Missing"), 42), 42);
    EXPECT_EQ(other.GetString(kSection, QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(other.GetBinary(kSection, QStringLiteral("Missing")).has_value());
    // "Name" holds a string, so asking for it as binary gives the same empty optional as a name
    // that was never written.
    EXPECT_FALSE(other.GetBinary(kSection, QStringLiteral("Name")).has_value());
}

TEST(Profile, DeletesValuesSectionsAndTheWholeKey)
{
    CProfile profile;
    profile.WriteInt(kSection, QStringLiteral("A"), 1);
    profile.WriteInt(kSection, QStringLiteral("B"), 2);
    profile.WriteInt(QStringLiteral("Other"), QStringLiteral("C"), 3);

    profile.DeleteValue(kSection, QStringLiteral("A"));
    EXPECT_FALSE(profile.HasValue(kSection, QStringLiteral("A")));
    EXPECT_TRUE(profile.HasValue(kSection, QStringLiteral("B")));

    // Only the named section goes: "B" is removed while "Other"/"C" survives until DeleteWholeKey
    // clears everything.
    profile.DeleteSection(kSection);
    EXPECT_FALSE(profile.HasValue(kSection, QStringLiteral("B")));
    EXPECT_TRUE(profile.HasValue(QStringLiteral("Other"), QStringLiteral("C")));

    profile.DeleteWholeKey();
    EXPECT_FALSE(profile.HasValue(QStringLiteral("Other"), QStringLiteral("C")));
}

TEST(AnsiCodePage, DecodesJapaneseNarrowStrings)
{
    // ASCII bytes come through one character per byte.
    EXPECT_EQ(CAnsiCodePage::Decode(QByteArray("plain")), QStringLiteral("plain"));
    // Four bytes decode to two characters, showing that lead and trail bytes are paired.
    EXPECT_EQ(CAnsiCodePage::Decode(QByteArray::fromHex("82A082A2")), QStringLiteral("あい"));
    // CP932 extensions beyond Shift_JIS: circled digit one and the wave dash form.
    EXPECT_EQ(CAnsiCodePage::Decode(QByteArray::fromHex("8740")), QStringLiteral("①"));
    EXPECT_EQ(CAnsiCodePage::Decode(QByteArray::fromHex("8160")), QStringLiteral("～"));
    // A cut-off lead byte does not lose the text before it.
    EXPECT_TRUE(CAnsiCodePage::Decode(QByteArray::fromHex("414282")).startsWith(QStringLiteral("AB")));
}
