/*
 * Snaps coordinates to the current preset's lattice while the grid is active, and keeps the grid
 * switch, lattice visibility and presets in the profile's "Settings" section. The presets travel
 * as one archive record: PresetsToBlob stores it into a byte blob, and PresetsFromBlob reads it
 * into a copy first, so a failed read leaves this object's presets and current index as they were.
 */
#include "CGridSettings.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "platform/CProfile.h"

#include <cmath>

namespace {
constexpr quint8 kSettingsTag = 0xDD;
constexpr quint8 kPresetTag = 0x01;
const QString kSection = QStringLiteral("Settings");
const QString kGridEntry = QStringLiteral("Grid");
const QString kGridShownEntry = QStringLiteral("GridShown");
const QString kGridSettingsEntry = QStringLiteral("GridSettings");

// Rounds the offset from the origin to whole intervals, and an interval of 0 leaves the axis free.
// For example, v 13, interval 8, origin 2 gives round(1.375) = 1, so 10; v 4, interval 8, origin 0
// gives round(0.5) = 1, so 8, and v -4 gives -8.
double SnapAxis(double v, float interval, float origin)
{
    if (interval == 0.0f)
        return v;
    // std::round rounds halves away from zero.
    return std::round((v - origin) / interval) * interval + origin;
}

// Cuts the list to kPresetCount or pads it with default-constructed presets (1, 1, 0, 0).
void NormalizeCount(QVector<CGridPreset>& presets)
{
    if (presets.size() > CGridSettings::kPresetCount)
        presets.resize(CGridSettings::kPresetCount);
    while (presets.size() < CGridSettings::kPresetCount)
        presets.append(CGridPreset{});
}
} // namespace

CGridSettings& CGridSettings::Application()
{
    static CGridSettings settings;
    return settings;
}

QVector<CGridPreset> CGridSettings::DefaultPresets()
{
    QVector<CGridPreset> presets{{8, 8, 0, 0}, {4, 4, 0, 0}};
    NormalizeCount(presets);
    return presets;
}

const CGridPreset& CGridSettings::CurrentPreset() const
{
    static const CGridPreset none{0, 0, 0, 0};
    // An out-of-range index falls back to the first preset; the static zero preset is returned
    // only for an empty list.
    if (currentPreset >= 0 && currentPreset < presets.size())
        return presets[currentPreset];
    return presets.isEmpty() ? none : presets.first();
}

double CGridSettings::SnapX(double x) const
{
    if (!IsActive())
        return x;
    const CGridPreset& p = CurrentPreset();
    return SnapAxis(x, p.intervalX, p.originX);
}

double CGridSettings::SnapY(double y) const
{
    if (!IsActive())
        return y;
    const CGridPreset& p = CurrentPreset();
    return SnapAxis(y, p.intervalY, p.originY);
}

QPointF CGridSettings::SnapPoint(const QPointF& p) const
{
    return QPointF(SnapX(p.x()), SnapY(p.y()));
}

void CGridSettings::Load(const CProfile& profile)
{
    // A missing entry leaves the switch on and the lattice hidden.
    gridOn = profile.GetInt(kSection, kGridEntry, 1) != 0;
    latticeShown = profile.GetInt(kSection, kGridShownEntry, 0) != 0;
    // The defaults are set before the blob is read, so an absent or unreadable blob leaves them in
    // place.
    presets = DefaultPresets();
    currentPreset = 0;
    if (const std::optional<QByteArray> blob = profile.GetBinary(kSection, kGridSettingsEntry))
        PresetsFromBlob(*blob);
}

void CGridSettings::SaveSwitch(CProfile& profile) const
{
    profile.WriteInt(kSection, kGridEntry, gridOn ? 1 : 0);
}

void CGridSettings::SaveLatticeShown(CProfile& profile) const
{
    profile.WriteInt(kSection, kGridShownEntry, latticeShown ? 1 : 0);
}

void CGridSettings::SaveSettings(CProfile& profile) const
{
    profile.WriteBinary(kSection, kGridSettingsEntry, PresetsToBlob());
}

void CGridSettings::SerializePresets(CArchive& ar)
{
    SerializeRecordHeader(ar, kSettingsTag, 0);
    if (ar.IsStoring()) {
        ar.WriteInt(currentPreset);
        ar.WriteInt(static_cast<qint32>(presets.size()));
        for (const CGridPreset& p : presets) {
            SerializeRecordHeader(ar, kPresetTag, 0);
            ar.WriteFloat(p.intervalX);
            ar.WriteFloat(p.intervalY);
            ar.WriteFloat(p.originX);
            ar.WriteFloat(p.originY);
        }
        return;
    }
    const qint32 current = ar.ReadInt();
    // Each preset is a 3-byte header and four floats.
    const qint32 count = ar.ReadCount(3 + 16);
    QVector<CGridPreset> read;
    read.reserve(std::min(count, kPresetCount));
    // Every record is read, even past the fifth, so the archive ends up behind the last preset;
    // only the first five are kept.
    for (qint32 i = 0; i < count; ++i) {
        SerializeRecordHeader(ar, kPresetTag, 0);
        CGridPreset p;
        p.intervalX = ar.ReadFloat();
        p.intervalY = ar.ReadFloat();
        p.originX = ar.ReadFloat();
        p.originY = ar.ReadFloat();
        if (read.size() < kPresetCount)
            read.append(p);
    }
    NormalizeCount(read);
    presets = std::move(read);
    // The stored index is taken as is; CurrentPreset treats an index outside the list as preset 0.
    currentPreset = current;
}

QByteArray CGridSettings::PresetsToBlob() const
{
    // SerializePresets both reads and writes and is not const, so storing goes through a copy.
    CGridSettings copy = *this;
    return CArchiveBlob::Store([&copy](CArchive& ar) { copy.SerializePresets(ar); });
}

bool CGridSettings::PresetsFromBlob(const QByteArray& blob)
{
    CGridSettings read = *this;
    if (!CArchiveBlob::Load(blob, [&read](CArchive& ar) { read.SerializePresets(ar); }))
        return false;
    // Only the presets and the index are taken from the read copy; its other fields are dropped.
    presets = read.presets;
    currentPreset = read.currentPreset;
    return true;
}
