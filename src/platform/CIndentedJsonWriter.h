#pragma once

#include <QStringView>
#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;
class QString;

// Writes JSON text laid out exactly as QJsonDocument::toJson(Indented) lays
// out the same values (four spaces a level, members in QJsonObject's order,
// numbers and strings formatted as Qt formats them), but straight from the
// caller's fields: no QJsonValue is ever built, and a long array goes to the
// device piece by piece.
//
// QJsonObject keeps its keys sorted by their UTF-16 code units, while a
// caller names them in whatever order its fields come (a class and then its
// base's fields, say). So the members of an object are gathered as they
// come and written sorted when the object closes; a repeated key keeps its
// last value, as QJsonObject::insert does. An object whose caller already
// names its keys in that order (Order::AsWritten) is written through at
// once instead, so that a very long member is never held back.
//
// Values follow QJsonValue: a double that is a whole number within qint64
// is written as an integer, any other finite one in its shortest exact form,
// and a not-finite one as null.
class CIndentedJsonWriter
{
public:
    enum class Order {
        Sorted,      // members come in any order; written sorted at the close
        AsWritten,   // the caller names the keys already sorted
    };

    explicit CIndentedJsonWriter(QIODevice& out);
    ~CIndentedJsonWriter();
    CIndentedJsonWriter(const CIndentedJsonWriter&) = delete;
    CIndentedJsonWriter& operator=(const CIndentedJsonWriter&) = delete;

    void BeginObject(Order order = Order::Sorted);
    void EndObject();
    void BeginArray();
    void EndArray();

    // The key of the next member of the open object (Latin-1 text).
    void Key(std::string_view key);

    void Value(bool value);
    void Value(int value);
    void Value(qint64 value);
    void Value(double value);
    void Value(QStringView text);
    void Value(const QString& text);
    // Latin-1 text.
    void Value(std::string_view text);
    // A pointer would otherwise turn into a bool.
    void Value(const char*) = delete;
    void Null();

    template <class T>
    void Member(std::string_view key, const T& value)
    {
        Key(key);
        Value(value);
    }

    // Writes what is complete; false when the device refused a write.
    [[nodiscard]] bool Flush();

    // The number and string formatting on its own, for the tests that hold
    // it against Qt's.
    static void AppendNumber(std::string& out, double value);
    static void AppendString(std::string& out, QStringView text);

private:
    struct CLevel
    {
        bool array = false;
        bool sorted = false;
        bool empty = true;
        size_t firstMember = 0;    // this object's first entry in m_members
        size_t contentStart = 0;   // where the text after the bracket begins
    };
    // One member of an open sorted object: its key in m_keys, as it is and
    // then as written (quoted, with the colon), and its value's text in
    // m_text. `order` holds the key's first eight bytes, big-endian, so that
    // most comparisons of two keys are one comparison of numbers.
    struct CMember
    {
        quint64 order = 0;
        size_t keyStart = 0;
        size_t keyLength = 0;
        size_t writtenEnd = 0;
        size_t valueStart = 0;
        size_t valueEnd = 0;
    };

    void BeforeValue();
    void AfterValue();
    // Closes the level just taken off the stack with `bracket`.
    void CloseLevel(char bracket);
    void Indent(size_t depth);
    static void AppendLatin1(std::string& out, std::string_view text);
    void WriteSortedMembers(const CLevel& level);

    QIODevice& m_out;
    std::string m_text;      // text not yet handed to the device
    std::string m_scratch;   // a sorted object's members while it closes
    std::string m_keys;      // the keys of the open sorted objects' members
    std::vector<CLevel> m_levels;
    std::vector<CMember> m_members;
    std::vector<size_t> m_order;
    int m_openSorted = 0;    // sorted objects open: their text must wait
    bool m_afterKey = false;
    bool m_failed = false;
};
