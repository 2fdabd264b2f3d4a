#pragma once

#include "items/CCColorSpec.h"

#include <QByteArray>
#include <QVector>
#include <optional>

class CProfile;

// The colours the user keeps at hand in the colour dialog, shared by every
// instance through "Settings"/"Palette": an int32 count and that many colour
// records. The dialog shows it in 48 cells; cells past its end are empty.
class CColorPalette
{
public:
    static constexpr int kCells = 48;

    QVector<CCColorSpec> entries = DefaultEntries();

    // The 14 opaque colours a palette starts with.
    static QVector<CCColorSpec> DefaultEntries();

    // The entry shown in `cell`, or null for an empty cell.
    const CCColorSpec* At(int cell) const;
    // Puts the colour record into `cell`: replaces a filled cell, appends for an empty
    // one (so the palette has no holes). Answers whether anything changed.
    bool StoreAt(int cell, const CCColorSpec& spec);
    // Removes the entry of `cell`; later entries move up one cell.
    bool RemoveAt(int cell);

    QByteArray ToBlob() const;
    // Empty when the bytes are not exactly one palette record of at most
    // kCells entries (cut short, with bytes left over, or too many entries).
    static std::optional<CColorPalette> FromBlob(const QByteArray& blob);

    // A missing value, one of another type or an unreadable one gives the
    // default colours; no other setting is touched.
    void Load(const CProfile& profile);
    void Save(CProfile& profile) const;

    bool operator==(const CColorPalette& other) const { return entries == other.entries; }
};
