#pragma once

#include <QByteArray>

class QIODevice;
class QJsonArray;
class QJsonObject;
class QJsonValue;
class QString;

// Writes JSON text laid out exactly as QJsonDocument::toJson(Indented) lays
// it out (four spaces a level, object keys in the order QJsonObject keeps
// them), but piece by piece: a caller streams a long array member by member
// and never holds the whole document as JSON values, which for large
// documents costs far more than the text itself.
//
// The caller opens and closes objects and arrays and names keys in the
// order Qt would write them (QJsonObject's order: keys sorted by their
// UTF-16 code units); whole values are written with Value().
class CIndentedJsonWriter
{
public:
    explicit CIndentedJsonWriter(QIODevice& out);
    ~CIndentedJsonWriter();
    CIndentedJsonWriter(const CIndentedJsonWriter&) = delete;
    CIndentedJsonWriter& operator=(const CIndentedJsonWriter&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next member of the open object.
    void Key(const QString& key);
    void Value(const QJsonValue& value);

    // Writes what is still buffered; false when the device refused a write.
    bool Flush();

private:
    // What is open at each level: whether it has a member yet.
    struct CLevel
    {
        bool array = false;
        bool empty = true;
    };

    void BeforeValue();
    void Close(char bracket);
    void WriteValue(const QJsonValue& value, int depth);
    void WriteObject(const QJsonObject& object, int depth);
    void WriteArray(const QJsonArray& array, int depth);
    void WriteString(const QString& text);
    void Indent(int depth);

    QIODevice& m_out;
    QByteArray m_buffer;
    std::vector<CLevel> m_levels;
    bool m_afterKey = false;
    bool m_failed = false;
};
