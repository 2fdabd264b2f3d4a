/*
 * Reads and writes per-user values through QSettings. Each call opens its own QSettings for the
 * program's organization and application and addresses a value as "section/entry". The write
 * methods sync at once and report whether the store accepted the change, while the delete methods
 * sync without reporting. No object is kept between calls.
 */
#include "CProfile.h"

#include <QSettings>

namespace {

QSettings OpenSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromUtf8(CProfile::kOrganization),
                     QString::fromUtf8(CProfile::kApplication));
}

QString Key(const QString& section, const QString& entry)
{
    // Key("Display", "Zoom") gives "Display/Zoom", the QSettings path of entry Zoom in group
    // Display.
    return section + QLatin1Char('/') + entry;
}

bool Synced(QSettings& settings)
{
    settings.sync();
    // sync pushes the change to the store; a failure there shows only in status, which becomes the
    // write's result.
    return settings.status() == QSettings::NoError;
}

} // namespace

int CProfile::GetInt(const QString& section, const QString& entry, int defaultValue) const
{
    const QVariant value = OpenSettings().value(Key(section, entry));
    bool ok = false;
    // A missing value or one that is not a number, such as a stored "abc", leaves ok false and
    // yields the default.
    const int result = value.toInt(&ok);
    return ok ? result : defaultValue;
}

bool CProfile::WriteInt(const QString& section, const QString& entry, int value)
{
    QSettings settings = OpenSettings();
    settings.setValue(Key(section, entry), value);
    return Synced(settings);
}

QString CProfile::GetString(const QString& section, const QString& entry,
                            const QString& defaultValue) const
{
    const QVariant value = OpenSettings().value(Key(section, entry));
    // A stored empty string is returned as it is; only a missing value gives the default.
    return value.isValid() ? value.toString() : defaultValue;
}

bool CProfile::WriteString(const QString& section, const QString& entry, const QString& value)
{
    QSettings settings = OpenSettings();
    settings.setValue(Key(section, entry), value);
    return Synced(settings);
}

std::optional<QByteArray> CProfile::GetBinary(const QString& section, const QString& entry) const
{
    const QVariant value = OpenSettings().value(Key(section, entry));
    // Only values stored as byte arrays qualify; a string is not converted.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

bool CProfile::WriteBinary(const QString& section, const QString& entry, const QByteArray& value)
{
    QSettings settings = OpenSettings();
    settings.setValue(Key(section, entry), value);
    return Synced(settings);
}

bool CProfile::HasValue(const QString& section, const QString& entry) const
{
    return OpenSettings().contains(Key(section, entry));
}

void CProfile::DeleteValue(const QString& section, const QString& entry)
{
    QSettings settings = OpenSettings();
    settings.remove(Key(section, entry));
    settings.sync();
}

void CProfile::DeleteSection(const QString& section)
{
    QSettings settings = OpenSettings();
    // Removing a group name removes every entry under it.
    settings.remove(section);
    settings.sync();
}

void CProfile::DeleteWholeKey()
{
    QSettings settings = OpenSettings();
    settings.clear();
    settings.sync();
}
