#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The per-user settings of the program: sections holding int, string and
// binary values. On Windows this is the registry key
// HKEY_CURRENT_USER\Software\Vantoro\プレクサ; elsewhere QSettings' native
// store under the user's configuration folder. Binary values hold archive
// images of records.
class CProfile
{
public:
    static constexpr const char* kOrganization = "Vantoro";
    static constexpr const char* kApplication = "プレクサ";

    int GetInt(const QString& section, const QString& entry, int defaultValue) const;
    bool WriteInt(const QString& section, const QString& entry, int value);

    QString GetString(const QString& section, const QString& entry,
                      const QString& defaultValue = QString()) const;
    bool WriteString(const QString& section, const QString& entry, const QString& value);

    // Empty optional when the value is missing or not binary.
    std::optional<QByteArray> GetBinary(const QString& section, const QString& entry) const;
    bool WriteBinary(const QString& section, const QString& entry, const QByteArray& value);

    bool HasValue(const QString& section, const QString& entry) const;
    void DeleteValue(const QString& section, const QString& entry);
    void DeleteSection(const QString& section);
    // Removes every value and section the program stored.
    void DeleteWholeKey();
};
