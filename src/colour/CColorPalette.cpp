/*
 * Holds the palette as a dense list of colour records and moves it between memory, a byte blob and
 * the profile. Edits go through At, StoreAt and RemoveAt, which keep the list free of holes and no
 * longer than kCells. Save writes ToBlob's bytes; Load reads them back through FromBlob and falls
 * back to the default colours when the value cannot be read whole.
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
    static const quint32 kColors[] = {
        0xFFFF0000, 0xFFFF8000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0080FF, 0xFF0000FF,
        0xFF8000FF, 0xFFFF00FF, 0xFFFF0080, 0xFFFFFFFF, 0xFFC0C0C0, 0xFF808080, 0xFF404040,
    };
    QVector<CCColorSpec> entries;
    for (const quint32 argb : kColors)
        entries.append(CCColorSpec::SolidColor(argb));
    return entries;
}

const CCColorSpec* CColorPalette::At(int cell) const
{
    // Cells at or past the end of the list are empty.
    return cell >= 0 && cell < entries.size() ? &entries[cell] : nullptr;
}

bool CColorPalette::StoreAt(int cell, const CCColorSpec& spec)
{
    if (cell < 0 || cell >= kCells)
        return false;
    if (cell < entries.size()) {
        // Storing an identical record reports no change, so the caller can skip saving and
        // notifying.
        if (entries[cell] == spec)
            return false;
        entries[cell] = spec;
        return true;
    }
    // A cell past the end only appends; e.g. with 14 entries, a store into cell 30 lands in cell
    // 14.
    if (entries.size() >= kCells)
        return false;
    entries.append(spec);
    return true;
}

bool CColorPalette::RemoveAt(int cell)
{
    if (cell < 0 || cell >= entries.size())
        return false;
    entries.removeAt(cell);
    return true;
}

QByteArray CColorPalette::ToBlob() const
{
    // Serialize is called through non-const references, so it works on a copy of the entries.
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
    bool whole = false;
    const bool ok = CArchiveBlob::Load(blob, [&palette, &whole](CArchive& ar) {
        // kMinSpecSize is passed as the least number of bytes one record can take.
        const qint32 count = ar.ReadCount(kMinSpecSize);
        // More entries than the dialog has cells is not a palette this
        // program wrote; taking part of it would hide the rest silently.
        if (count > kCells)
            return;
        // A new palette starts with the default entries from the member initializer, which must
        // not stay in front of the read ones.
        palette.entries.clear();
        palette.entries.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            CCColorSpec spec;
            spec.Serialize(ar);
            palette.entries.append(spec);
        }
        // Leftover bytes mean the blob is not exactly one palette, so it is rejected like a
        // cut-short one.
        whole = ar.BytesRemaining() == 0;
    });
    if (!ok || !whole)
        return std::nullopt;
    return palette;
}

void CColorPalette::Load(const CProfile& profile)
{
    const std::optional<QByteArray> blob = profile.GetBinary(kSection, kEntry);
    // A missing value or one that FromBlob rejects falls through to the defaults.
    const std::optional<CColorPalette> stored = blob ? FromBlob(*blob) : std::nullopt;
    entries = stored ? stored->entries : DefaultEntries();
}

void CColorPalette::Save(CProfile& profile) const
{
    profile.WriteBinary(kSection, kEntry, ToBlob());
}
