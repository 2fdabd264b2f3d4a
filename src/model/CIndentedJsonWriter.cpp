#include "CIndentedJsonWriter.h"

#include <QCborValue>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <cmath>

namespace {

// Text gathered before it goes to the device: large enough that the device
// sees few writes.
constexpr qsizetype kFlushSize = 64 * 1024;

// Whether every character of text stands for itself between JSON quotes.
bool IsPlainAscii(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E || u == u'"' || u == u'\\')
            return false;
    }
    return true;
}

} // namespace

CIndentedJsonWriter::CIndentedJsonWriter(QIODevice& out) : m_out(out)
{
    m_buffer.reserve(kFlushSize + 4096);
}

CIndentedJsonWriter::~CIndentedJsonWriter() { Flush(); }

bool CIndentedJsonWriter::Flush()
{
    if (!m_buffer.isEmpty()) {
        if (m_out.write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.truncate(0);   // keeps the allocation for the next piece
    }
    return !m_failed;
}

void CIndentedJsonWriter::Indent(int depth)
{
    m_buffer.append(4 * depth, ' ');
}

// The separator and indentation in front of a value: none after a key, else
// a comma after an earlier member and the line's indentation.
void CIndentedJsonWriter::BeforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_levels.empty())
        return;
    CLevel& level = m_levels.back();
    m_buffer.append(level.empty ? "\n" : ",\n");
    level.empty = false;
    Indent(static_cast<int>(m_levels.size()));
}

void CIndentedJsonWriter::Key(const QString& key)
{
    CLevel& level = m_levels.back();
    m_buffer.append(level.empty ? "\n" : ",\n");
    level.empty = false;
    Indent(static_cast<int>(m_levels.size()));
    WriteString(key);
    m_buffer.append(": ");
    m_afterKey = true;
}

void CIndentedJsonWriter::BeginObject()
{
    BeforeValue();
    m_buffer.append('{');
    m_levels.push_back(CLevel{false, true});
}

void CIndentedJsonWriter::BeginArray()
{
    BeforeValue();
    m_buffer.append('[');
    m_levels.push_back(CLevel{true, true});
}

void CIndentedJsonWriter::EndObject() { Close('}'); }
void CIndentedJsonWriter::EndArray() { Close(']'); }

// Qt puts even an empty object's or array's closing bracket on a line of
// its own; the document ends with a line break after the outermost one.
void CIndentedJsonWriter::Close(char bracket)
{
    m_levels.pop_back();
    m_buffer.append('\n');
    Indent(static_cast<int>(m_levels.size()));
    m_buffer.append(bracket);
    if (m_levels.empty())
        m_buffer.append('\n');
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

void CIndentedJsonWriter::Value(const QJsonValue& value)
{
    BeforeValue();
    WriteValue(value, static_cast<int>(m_levels.size()));
    if (m_buffer.size() >= kFlushSize)
        Flush();
}

void CIndentedJsonWriter::WriteValue(const QJsonValue& value, int depth)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        m_buffer.append(value.toBool() ? "true" : "false");
        break;
    case QJsonValue::Double: {
        // A JSON number may hold a whole number (written as one) or a double
        // (written in its shortest exact form; not-finite ones as null).
        const QCborValue stored = QCborValue::fromJsonValue(value);
        if (stored.isInteger()) {
            m_buffer.append(QByteArray::number(stored.toInteger()));
        } else {
            const double d = value.toDouble();
            m_buffer.append(std::isfinite(d) ? QByteArray::number(d, 'g', QLocale::FloatingPointShortest)
                                             : QByteArrayLiteral("null"));
        }
        break;
    }
    case QJsonValue::String:
        WriteString(value.toString());
        break;
    case QJsonValue::Array:
        WriteArray(value.toArray(), depth);
        break;
    case QJsonValue::Object:
        WriteObject(value.toObject(), depth);
        break;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        m_buffer.append("null");
        break;
    }
}

void CIndentedJsonWriter::WriteObject(const QJsonObject& object, int depth)
{
    m_buffer.append("{\n");
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it != object.begin())
            m_buffer.append(",\n");
        Indent(depth + 1);
        WriteString(it.key());
        m_buffer.append(": ");
        WriteValue(it.value(), depth + 1);
    }
    if (!object.isEmpty())
        m_buffer.append('\n');
    Indent(depth);
    m_buffer.append('}');
}

void CIndentedJsonWriter::WriteArray(const QJsonArray& array, int depth)
{
    m_buffer.append("[\n");
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (i > 0)
            m_buffer.append(",\n");
        Indent(depth + 1);
        WriteValue(array.at(i), depth + 1);
    }
    if (!array.isEmpty())
        m_buffer.append('\n');
    Indent(depth);
    m_buffer.append(']');
}

void CIndentedJsonWriter::WriteString(const QString& text)
{
    if (IsPlainAscii(text)) {
        m_buffer.append('"');
        m_buffer.append(text.toLatin1());
        m_buffer.append('"');
        return;
    }
    // Anything else is escaped by Qt's own writer, so that escapes, UTF-8
    // and broken surrogates come out exactly as the whole-document writer
    // puts them: a one-element array ["..."] without its brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    m_buffer.append(wrapped.constData() + 1, wrapped.size() - 2);
}
