#pragma once

#include "items/CCColorSpec.h"

#include <QByteArray>
#include <QVector>
#include <optional>

class CProfile;

// The colours the user keeps at hand in the colour dialog, shared by every
// instance through "Settings"/"Palette": an int32 count and that many colour
// records.
class CColorPalette
{
public:
    QVector<CCColorSpec> entries = DefaultEntries();

    // The 14 opaque colours a palette starts with.
    static QVector<CCColorSpec> DefaultEntries();

    QByteArray ToBlob() const;
    // Empty when the bytes are not one whole palette record.
    static std::optional<CColorPalette> FromBlob(const QByteArray& blob);

    // A missing or unreadable value gives the default colours.
    void Load(const CProfile& profile);
    void Save(CProfile& profile) const;

    bool operator==(const CColorPalette& other) const { return entries == other.entries; }
};
