/*
 * Keeps the printing page set-up as one archived record in the profile. SerializePage both writes
 * and reads the record, so one field order serves both directions. FromBlob discards a record that
 * fails to load or holds a non-finite float, and Load turns a missing or discarded value into the
 * defaults, so callers always get usable settings.
 */
#include "CPrintPageSettings.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "platform/CProfile.h"

#include <cmath>

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kPageEntry = QStringLiteral("PrintPageSettings");
constexpr quint8 kPageTag = 3;

// Used for both storing and loading, so the field order here is the record layout: moving or
// inserting a field makes older blobs read into the wrong members.
void SerializePage(CArchive& ar, CPrintPageSettings& s)
{
    SerializeRecordHeader(ar, kPageTag, 0);
    ar.Serialize(s.left);
    ar.Serialize(s.top);
    ar.Serialize(s.right);
    ar.Serialize(s.bottom);
    ar.Serialize(s.centerHorizontally);
    ar.Serialize(s.centerVertically);
    ar.Serialize(s.fitToPages);
    ar.Serialize(s.scale);
    ar.Serialize(s.onePage);
    ar.Serialize(s.pagesX);
    ar.Serialize(s.pagesY);
}

// Only the float fields are checked, because pagesX and pagesY are integers and cannot be NaN or
// infinite.
bool AllFinite(const CPrintPageSettings& s)
{
    return std::isfinite(s.left) && std::isfinite(s.top) && std::isfinite(s.right) && std::isfinite(s.bottom)
           && std::isfinite(s.scale);
}

} // namespace

QByteArray CPrintPageSettings::ToBlob() const
{
    // SerializePage takes a non-const reference for loading, so the const object is stored through
    // a copy.
    CPrintPageSettings copy = *this;
    return CArchiveBlob::Store([&copy](CArchive& ar) { SerializePage(ar, copy); });
}

std::optional<CPrintPageSettings> CPrintPageSettings::FromBlob(const QByteArray& blob)
{
    CPrintPageSettings read;
    if (!CArchiveBlob::Load(blob, [&read](CArchive& ar) { SerializePage(ar, read); }) || !AllFinite(read))
        return std::nullopt;
    return read;
}

CPrintPageSettings CPrintPageSettings::Load(const CProfile& profile)
{
    const std::optional<QByteArray> blob = profile.GetBinary(kSection, kPageEntry);
    // A missing entry and an unreadable or non-finite record both end in default settings.
    return blob ? FromBlob(*blob).value_or(CPrintPageSettings()) : CPrintPageSettings();
}

void CPrintPageSettings::Save(CProfile& profile) const
{
    profile.WriteBinary(kSection, kPageEntry, ToBlob());
}
