#include "TestSupport.h"

#include "platform/CIndentedJsonWriter.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using plexa::test::CRefusingDevice;

namespace {

// Qt's text for one JSON value: a one-element compact array without its
// brackets.
std::string QtValueText(const QJsonValue& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2).toStdString();
}

std::string OurNumber(double d)
{
    std::string text;
    CIndentedJsonWriter::AppendNumber(text, d);
    return text;
}

std::string OurString(const QString& s)
{
    std::string text;
    CIndentedJsonWriter::AppendString(text, s);
    return text;
}

// Whether `d` is written as QJsonValue writes it; a non-whole finite one
// in QByteArray::number's shortest 'g' form as well.
testing::AssertionResult NumberLikeQt(double d)
{
    const std::string ours = OurNumber(d);
    std::string qt = QtValueText(d);
    if (ours == qt && std::isfinite(d) && std::trunc(d) != d)
        qt = QByteArray::number(d, 'g', QLocale::FloatingPointShortest).toStdString();
    if (ours == qt)
        return testing::AssertionSuccess();
    char exact[40];
    std::snprintf(exact, sizeof exact, "%.17g", d);
    return testing::AssertionFailure() << exact << ": wrote " << ours << ", Qt writes " << qt;
}

double FromBits(quint64 bits)
{
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QByteArray Written(const std::function<void(CIndentedJsonWriter&)>& write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        CIndentedJsonWriter writer(buffer);
        write(writer);
        EXPECT_TRUE(writer.Flush());
    }
    return bytes;
}

QByteArray QtIndented(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

// Where Qt switches between plain and exponent notation, whole numbers in
// and beyond the range QJsonValue keeps as integers, the extremes, negative
// zero and the values that are not finite.
TEST(IndentedJsonWriter, NumbersAtTheEdgesAreWrittenAsQtWritesThem)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double cases[] = {
        0.0, -0.0, 1.0, -1.0, 0.5, 0.1, 0.3, 4.35, -2.5e-7, 1e-4, 1e-5, 1.5e-5, 0.00012345,
        1e5, 1e15, 1e16, 1e21, 1e22, 123456.789, 1234567890123.5,
        9007199254740991.0, 9007199254740992.0, 9007199254740994.0, -9007199254740994.0,
        1e17, 123456789012345678.0, 9223372036854775808.0, -9223372036854775808.0, 1.8e19,
        5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, -1.7976931348623157e308,
        static_cast<double>(0.1f), static_cast<double>(3.4028235e38f), static_cast<double>(1e-45f),
        kInf, -kInf, std::numeric_limits<double>::quiet_NaN()};
    for (const double d : cases)
        EXPECT_TRUE(NumberLikeQt(d));
    EXPECT_EQ(OurNumber(1e21), "1e+21");
    EXPECT_EQ(OurNumber(-0.0), "0");
    EXPECT_EQ(OurNumber(kInf), "null");
}

// Every bit pattern, values of every magnitude with few and many digits,
// floats widened to double and whole numbers near and beyond 2^53.
TEST(IndentedJsonWriter, RandomNumbersAreWrittenAsQtWritesThem)
{
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 50000; ++i) {
        const double unit = std::ldexp(static_cast<double>(random() >> 11), -53);
        const double scaled = unit * std::pow(10.0, exponent(random));
        const double values[] = {
            FromBits(random()),
            scaled,
            -scaled,
            static_cast<double>(static_cast<float>(scaled)),
            std::round(scaled * 1000.0) / 1000.0,
            std::ldexp(std::trunc(unit * 1e6), static_cast<int>(random() % 64)),
        };
        for (const double d : values)
            ASSERT_TRUE(NumberLikeQt(d));
    }
}

// Escapes, control characters, DEL, Latin-1 and Japanese text, characters
// beyond the BMP, and surrogates without their partners.
TEST(IndentedJsonWriter, StringsAreEscapedAsQtEscapesThem)
{
    const QString cases[] = {
        QString(),
        QStringLiteral("plain ascii ~"),
        QStringLiteral("quote \" backslash \\ slash /"),
        QStringLiteral("\b\f\n\r\t\x01\x1f\x7f"),
        QStringLiteral("é ü ß 行 \u3042 \uFFFD \uFEFF"),
        QString::fromUtf16(u"\U0001F600 and \U00010000"),
        QString(QChar(0xD800)),
        QString(QChar(0xDC00)) + QStringLiteral("x"),
        QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00),
        QStringLiteral("end") + QChar(0xDBFF),
    };
    for (const QString& s : cases)
        EXPECT_EQ(OurString(s), QtValueText(s)) << qPrintable(s.toUtf8().toHex());

    std::mt19937 random(1214);
    for (int i = 0; i < 20000; ++i) {
        QString s;
        for (int n = random() % 8; n > 0; --n) {
            // Mostly the awkward ranges: controls, surrogates, multi-byte.
            static const char16_t kBase[] = {0x0000, 0x0020, 0x0080, 0x0800, 0xD800, 0xDC00, 0xE000};
            static const char16_t kSpan[] = {0x20, 0x60, 0x780, 0xD000, 0x400, 0x400, 0x2000};
            const int range = random() % 7;
            s.append(QChar(static_cast<char16_t>(kBase[range] + random() % kSpan[range])));
        }
        ASSERT_EQ(OurString(s), QtValueText(s)) << qPrintable(s.toUtf8().toHex());
    }
}

// Members named out of order come out in QJsonObject's order (UTF-16 code
// units: capitals before small letters, Latin-1 letters last), nested
// objects are sorted on their own, a repeated key keeps its last value,
// and empty containers are laid out as Qt lays them out.
TEST(IndentedJsonWriter, ObjectsMatchQtsWholeDocument)
{
    const QByteArray ours = Written([](CIndentedJsonWriter& out) {
        out.BeginObject();
        out.Member("zeta", 1);
        out.Member("alpha", 2.5);
        out.Key("nested");
        out.BeginObject();
        out.Member("b", true);
        out.Member("a", std::string_view("x"));
        out.Key("list");
        out.BeginArray();
        out.Value(1);
        out.BeginObject();
        out.EndObject();
        out.BeginArray();
        out.EndArray();
        out.Null();
        out.EndArray();
        out.EndObject();
        out.Member("Zeta", QStringLiteral("行"));
        out.Member("\xe9t\xe9", false);   // Latin-1 "été"
        out.Member("alpha", qint64(1) << 40);
        out.Key("empty");
        out.BeginObject();
        out.EndObject();
        out.EndObject();
    });

    const QJsonObject nested{{QStringLiteral("b"), true},
                             {QStringLiteral("a"), QStringLiteral("x")},
                             {QStringLiteral("list"), QJsonArray{1, QJsonObject(), QJsonArray(), QJsonValue()}}};
    const QJsonObject expected{{QStringLiteral("zeta"), 1},
                               {QStringLiteral("nested"), nested},
                               {QStringLiteral("Zeta"), QStringLiteral("行")},
                               {QStringLiteral("été"), false},
                               {QStringLiteral("alpha"), qint64(1) << 40},
                               {QStringLiteral("empty"), QJsonObject()}};
    EXPECT_EQ(ours, QtIndented(expected));
}

// An object written as it comes goes to the device while it is still open
// (a long item list is never held whole), while a sorted one is held back
// until it closes, however long it grows.
TEST(IndentedJsonWriter, OnlySortedObjectsAreHeldBackUntilTheyClose)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CIndentedJsonWriter out(buffer);
    out.BeginObject(CIndentedJsonWriter::Order::AsWritten);
    out.Key("items");
    out.BeginArray();
    out.BeginObject();
    for (int i = 0; i < 20000; ++i)
        out.Member("value", i);   // far more text than is gathered before a write
    EXPECT_TRUE(bytes.isEmpty());
    out.EndObject();
    for (int i = 0; i < 20000; ++i)
        out.Value(i);
    EXPECT_FALSE(bytes.isEmpty());
    out.EndArray();
    out.EndObject();
    ASSERT_TRUE(out.Flush());

    QJsonArray items{QJsonObject{{QStringLiteral("value"), 19999}}};
    for (int i = 0; i < 20000; ++i)
        items.append(i);
    EXPECT_EQ(bytes, QtIndented(QJsonObject{{QStringLiteral("items"), items}}));
}

TEST(IndentedJsonWriter, FlushReportsARefusedDevice)
{
    CRefusingDevice device;
    device.open(QIODevice::WriteOnly);
    CIndentedJsonWriter out(device);
    out.BeginArray();
    out.EndArray();
    EXPECT_FALSE(out.Flush());
}
