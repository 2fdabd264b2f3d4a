#include "CIndentedJsonWriter.h"

#include <QIODevice>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Text gathered before it goes to the device: large enough that the device
// sees few writes.
constexpr size_t kFlushSize = 64 * 1024;

// 2^53: up to it every whole number is a double, and QJsonValue keeps a
// whole-numbered double within it as an integer.
constexpr double kExactIntegerLimit = 9007199254740992.0;

void AppendInteger(std::string& out, qint64 value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// The shortest digits that read back as `value` (non-zero, finite), laid
// out as Qt's 'g' format with the shortest precision lays them out: plain
// notation unless the exponent form is shorter (ties go to plain notation).
void AppendShortest(std::string& out, double value)
{
    // Scientific notation gives the digits and the exponent separately:
    // "d[.ddd]e±XX".
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, std::abs(value),
                                      std::chars_format::scientific);
    const char* const end = result.ptr;
    const char* const e = std::find(static_cast<const char*>(text), end, 'e');
    char digits[20];
    int length = 0;
    for (const char* p = text; p != e; ++p) {
        if (*p != '.')
            digits[length++] = *p;
    }
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    // decpt: where the decimal point falls counted from the first digit.
    const int decpt = exponent + 1;

    // The characters the exponent form adds (point, 'e', sign, two digits)
    // against those the plain form adds.
    int bias = 4;
    if (length <= decpt && length > 1)
        ++bias;
    else if (length == 1 && decpt <= 0)
        --bias;
    bool plain = false;
    if (decpt <= 0)
        plain = 1 - decpt <= bias;
    else if (decpt <= length)
        plain = true;
    else
        plain = decpt <= length + bias;

    // At most 24 characters: a sign, 17 digits, a point and an exponent of
    // up to five characters, or the few zeros the bias allows.
    char laidOut[40];
    char* p = laidOut;
    if (value < 0)
        *p++ = '-';
    if (!plain) {
        *p++ = digits[0];
        if (length > 1) {
            *p++ = '.';
            p = std::copy(digits + 1, digits + length, p);
        }
        *p++ = 'e';
        *p++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            *p++ = '0';
        p = std::to_chars(p, laidOut + sizeof laidOut, magnitude).ptr;
    } else if (decpt <= 0) {
        *p++ = '0';
        *p++ = '.';
        p = std::fill_n(p, -decpt, '0');
        p = std::copy(digits, digits + length, p);
    } else if (decpt >= length) {
        p = std::copy(digits, digits + length, p);
        p = std::fill_n(p, decpt - length, '0');
    } else {
        p = std::copy(digits, digits + decpt, p);
        *p++ = '.';
        p = std::copy(digits + decpt, digits + length, p);
    }
    out.append(laidOut, p);
}

char HexDigit(unsigned v)
{
    return static_cast<char>(v < 10 ? '0' + v : 'a' + (v - 10));
}

// Whether every character stands for itself between JSON quotes.
template <class Char>
bool IsPlain(const Char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const unsigned u = static_cast<std::make_unsigned_t<Char>>(text[i]);
        if (u < 0x20 || u >= 0x80 || u == '"' || u == '\\')
            return false;
    }
    return true;
}

} // namespace

CIndentedJsonWriter::CIndentedJsonWriter(QIODevice& out) : m_out(out)
{
    m_text.reserve(kFlushSize + 4096);
}

// A failed write is remembered; the owner learns of it from its own last Flush.
CIndentedJsonWriter::~CIndentedJsonWriter() { static_cast<void>(Flush()); }

bool CIndentedJsonWriter::Flush()
{
    if (m_openSorted == 0 && !m_text.empty()) {
        const auto size = static_cast<qint64>(m_text.size());
        if (m_out.write(m_text.data(), size) != size)
            m_failed = true;
        m_text.clear();   // keeps the allocation for the next piece
    }
    return !m_failed;
}

void CIndentedJsonWriter::Indent(size_t depth)
{
    m_text.append(4 * depth, ' ');
}

// The separator and indentation in front of a value: none after a key, else
// a comma after an earlier element and the line's indentation.
void CIndentedJsonWriter::BeforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty())
        return;
    CLevel& level = m_levels.back();
    Q_ASSERT(level.array);   // an object's values follow their keys
    m_text.append(level.empty ? "\n" : ",\n");
    level.empty = false;
    Indent(m_levels.size());
}

void CIndentedJsonWriter::AfterValue()
{
    if (m_text.size() >= kFlushSize)
        static_cast<void>(Flush());   // remembered for the last Flush
}

void CIndentedJsonWriter::AppendLatin1(std::string& out, std::string_view text)
{
    if (IsPlain(text.data(), text.size())) {
        const size_t at = out.size();
        out.resize(at + text.size() + 2);
        char* p = out.data() + at;
        *p++ = '"';
        p = std::copy(text.begin(), text.end(), p);
        *p = '"';
    } else {
        AppendString(out, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    }
}

void CIndentedJsonWriter::Key(std::string_view key)
{
    Q_ASSERT(!m_levels.empty() && !m_levels.back().array && !m_afterKey);
    CLevel& level = m_levels.back();
    m_afterKey = true;
    if (level.sorted) {
        if (m_members.size() > level.firstMember)
            m_members.back().valueEnd = m_text.size();
        uchar first[8] = {};
        std::memcpy(first, key.data(), std::min<size_t>(key.size(), sizeof first));
        const quint64 order = qFromBigEndian<quint64>(first);
        const size_t keyStart = m_keys.size();
        m_keys.append(key);
        AppendLatin1(m_keys, key);
        m_keys.append(": ");
        m_members.push_back(CMember{order, keyStart, key.size(), m_keys.size(), m_text.size(), m_text.size()});
        level.empty = false;
        return;
    }
    m_text.append(level.empty ? "\n" : ",\n");
    level.empty = false;
    Indent(m_levels.size());
    AppendLatin1(m_text, key);
    m_text.append(": ");
}

void CIndentedJsonWriter::BeginObject(Order order)
{
    BeforeValue();
    m_text.push_back('{');
    const bool sorted = order == Order::Sorted;
    m_levels.push_back(CLevel{false, sorted, true, m_members.size(), m_text.size()});
    if (sorted)
        ++m_openSorted;
}

void CIndentedJsonWriter::BeginArray()
{
    BeforeValue();
    m_text.push_back('[');
    m_levels.push_back(CLevel{true, false, true, m_members.size(), m_text.size()});
}

// Replaces the gathered member values of `level` (the innermost level, just
// taken off the stack) by the members in key order, each with its key.
void CIndentedJsonWriter::WriteSortedMembers(const CLevel& level)
{
    m_members.back().valueEnd = m_text.size();
    const auto keyOf = [this](size_t index) {
        const CMember& m = m_members[index];
        return std::string_view(m_keys).substr(m.keyStart, m.keyLength);
    };
    // Latin-1 bytes compare as their UTF-16 code units do; keys that differ
    // in their first eight bytes differ in `order` the same way.
    const auto before = [&](size_t a, size_t b) {
        const quint64 orderA = m_members[a].order;
        const quint64 orderB = m_members[b].order;
        return orderA != orderB ? orderA < orderB : keyOf(a) < keyOf(b);
    };
    // A stable insertion sort: an object has a few members, and this needs
    // no memory of its own.
    m_order.clear();
    for (size_t i = level.firstMember; i < m_members.size(); ++i) {
        size_t at = m_order.size();
        m_order.push_back(i);
        for (; at > 0 && before(i, m_order[at - 1]); --at)
            m_order[at] = m_order[at - 1];
        m_order[at] = i;
    }

    const size_t depth = m_levels.size() + 1;
    m_scratch.clear();
    bool first = true;
    for (size_t i = 0; i < m_order.size(); ++i) {
        // Of equal keys, the last written wins.
        if (i + 1 < m_order.size() && !before(m_order[i], m_order[i + 1]))
            continue;
        const CMember& m = m_members[m_order[i]];
        const size_t writtenStart = m.keyStart + m.keyLength;
        m_scratch.append(first ? "\n" : ",\n");
        first = false;
        m_scratch.append(4 * depth, ' ');
        m_scratch.append(m_keys, writtenStart, m.writtenEnd - writtenStart);
        m_scratch.append(m_text, m.valueStart, m.valueEnd - m.valueStart);
    }
    m_text.resize(level.contentStart);
    m_text.append(m_scratch);
    m_keys.resize(m_members[level.firstMember].keyStart);
    m_members.resize(level.firstMember);
}

void CIndentedJsonWriter::EndObject()
{
    Q_ASSERT(!m_levels.empty() && !m_levels.back().array && !m_afterKey);
    const CLevel level = m_levels.back();
    m_levels.pop_back();
    if (level.sorted) {
        if (!level.empty)
            WriteSortedMembers(level);
        --m_openSorted;
    }
    CloseLevel('}');
}

void CIndentedJsonWriter::EndArray()
{
    Q_ASSERT(!m_levels.empty() && m_levels.back().array);
    m_levels.pop_back();
    CloseLevel(']');
}

// Qt puts even an empty object's or array's closing bracket on a line of its
// own, and ends the document with a line break.
void CIndentedJsonWriter::CloseLevel(char bracket)
{
    m_text.push_back('\n');
    Indent(m_levels.size());
    m_text.push_back(bracket);
    if (m_levels.empty())
        m_text.push_back('\n');
    AfterValue();
}

void CIndentedJsonWriter::Value(bool value)
{
    BeforeValue();
    m_text.append(value ? "true" : "false");
    AfterValue();
}

void CIndentedJsonWriter::Value(int value)
{
    Value(static_cast<qint64>(value));
}

void CIndentedJsonWriter::Value(qint64 value)
{
    BeforeValue();
    AppendInteger(m_text, value);
    AfterValue();
}

void CIndentedJsonWriter::Value(double value)
{
    BeforeValue();
    AppendNumber(m_text, value);
    AfterValue();
}

void CIndentedJsonWriter::Value(QStringView text)
{
    BeforeValue();
    AppendString(m_text, text);
    AfterValue();
}

void CIndentedJsonWriter::Value(const QString& text)
{
    Value(QStringView(text));
}

void CIndentedJsonWriter::Value(std::string_view text)
{
    BeforeValue();
    AppendLatin1(m_text, text);
    AfterValue();
}

void CIndentedJsonWriter::Null()
{
    BeforeValue();
    m_text.append("null");
    AfterValue();
}

void CIndentedJsonWriter::AppendNumber(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    // Written as that integer (so -0 is written as 0); larger whole numbers
    // stay doubles.
    if (std::abs(value) <= kExactIntegerLimit) {
        const auto whole = static_cast<qint64>(value);
        if (static_cast<double>(whole) == value) {
            AppendInteger(out, whole);
            return;
        }
    }
    AppendShortest(out, value);
}

// Escapes as Qt's JSON writer does: the two-character escapes and \u00XX
// for control characters, UTF-8 for everything else, and \uXXXX for a
// surrogate without its partner.
void CIndentedJsonWriter::AppendString(std::string& out, QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    out.push_back('"');
    if (IsPlain(p, static_cast<size_t>(end - p))) {
        for (; p != end; ++p)
            out.push_back(static_cast<char>(*p));
        out.push_back('"');
        return;
    }
    for (; p != end; ++p) {
        const char16_t u = *p;
        if (u < 0x80) {
            if (u >= 0x20 && u != '"' && u != '\\') {
                out.push_back(static_cast<char>(u));
                continue;
            }
            out.push_back('\\');
            switch (u) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '\b': out.push_back('b'); break;
            case '\f': out.push_back('f'); break;
            case '\n': out.push_back('n'); break;
            case '\r': out.push_back('r'); break;
            case '\t': out.push_back('t'); break;
            default:
                out.append("u00");
                out.push_back(HexDigit(u >> 4));
                out.push_back(HexDigit(u & 0xF));
                break;
            }
        } else if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else if (!QChar::isSurrogate(u)) {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else if (QChar::isHighSurrogate(u) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
            const char32_t c = QChar::surrogateToUcs4(u, p[1]);
            ++p;
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.append("\\u");
            for (int shift = 12; shift >= 0; shift -= 4)
                out.push_back(HexDigit((u >> shift) & 0xF));
        }
    }
    out.push_back('"');
}
