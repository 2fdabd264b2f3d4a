/*
 * Stores the user's palette as one binary value in the profile. The value is an archive blob
 * holding a count and then serialized colour specs. Loading falls back to the built-in colours
 * when the value is missing or cannot be read.
 */
#include "CColorPalette.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "platform/CProfile.h"

namespace {
const QString kSection = QStringLiteral("Settings");
const QString kEntry = QStringLiteral("Palette");
// The smallest colour record: its header (tag and version) and its kind.
constexpr qint64 kMinSpecSize = 3 + 4;
} // namespace

QVector<CCColorSpec> CColorPalette::DefaultEntries()
{
    // Every value carries FF in its top byte, so all 14 default entries are opaque ARGB colours.
    static const quint32 kColors[] = {
        0xFFFF0000, 0xFFFF8000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0080FF, 0xFF0000FF,
        0xFF8000FF, 0xFFFF00FF, 0xFFFF0080, 0xFFFFFFFF, 0xFFC0C0C0, 0xFF808080, 0xFF404040,
    };
    QVector<CCColorSpec> entries;
    for (const quint32 argb : kColors)
        entries.append(CCColorSpec::SolidColor(argb));
    return entries;
}

QByteArray CColorPalette::ToBlob() const
{
    // Serialize is not const, and this method is, so the entries are written from a copy.
    QVector<CCColorSpec> copy = entries;
    return CArchiveBlob::Store([&copy](CArchive& ar) {
        ar.WriteInt(qint32(copy.size()));
        for (CCColorSpec& spec : copy)
            spec.Serialize(ar);
    });
}

std::optional<CColorPalette> CColorPalette::FromBlob(const QByteArray& blob)
{
    CColorPalette palette;
    const bool ok = CArchiveBlob::Load(blob, [&palette](CArchive& ar) {
        const qint32 count = ar.ReadCount(kMinSpecSize);
        // Drops the default entries the palette was constructed with, so only the stored colours
        // remain.
        palette.entries.clear();
        palette.entries.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            CCColorSpec spec;
            spec.Serialize(ar);
            palette.entries.append(spec);
        }
    });
    // When the archive read fails, the partly read palette is discarded and no palette is
    // returned.
    if (!ok)
        return std::nullopt;
    return palette;
}

void CColorPalette::Load(const CProfile& profile)
{
    const std::optional<QByteArray> blob = profile.GetBinary(kSection, kEntry);
    const std::optional<CColorPalette> stored = blob ? FromBlob(*blob) : std::nullopt;
    // The whole list is replaced and never merged with the current one.
    entries = stored ? stored->entries : DefaultEntries();
}

void CColorPalette::Save(CProfile& profile) const
{
    profile.WriteBinary(kSection, kEntry, ToBlob());
}
