/*
 * Stores the default canvas record as a binary profile value and reads it back. ToBytes and
 * FromBytes run the same sequence through the archive, first the record header, then width, height
 * and background, in the store and load directions, so the two must change together. Load and Save
 * only move those bytes to and from the profile entry.
 */
#include "CDefaultCanvas.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "platform/CProfile.h"

namespace {
constexpr quint8 kTag = 0xF5;
const QString kSection = QStringLiteral("Settings");
const QString kEntry = QStringLiteral("DefaultCanvasProperties");
} // namespace

QByteArray CDefaultCanvas::ToBytes() const
{
    // The background's Serialize serves both directions and is called on a mutable object, so this
    // const method serializes a copy.
    CDefaultCanvas copy = *this;
    return CArchiveBlob::Store([&copy](CArchive& ar) {
        SerializeRecordHeader(ar, kTag, 0);
        ar.WriteInt(copy.width);
        ar.WriteInt(copy.height);
        copy.background.Serialize(ar);
    });
}

std::optional<CDefaultCanvas> CDefaultCanvas::FromBytes(const QByteArray& bytes)
{
    CDefaultCanvas read;
    const bool ok = CArchiveBlob::Load(bytes, [&read](CArchive& ar) {
        SerializeRecordHeader(ar, kTag, 0);
        read.width = ar.ReadInt();
        read.height = ar.ReadInt();
        read.background.Serialize(ar);
    });
    // When the blob cannot be loaded, the partly filled record is discarded and the caller gets no
    // value.
    if (!ok)
        return std::nullopt;
    return read;
}

std::optional<CDefaultCanvas> CDefaultCanvas::Load(const CProfile& profile)
{
    const std::optional<QByteArray> bytes = profile.GetBinary(kSection, kEntry);
    if (!bytes)
        return std::nullopt;
    return FromBytes(*bytes);
}

void CDefaultCanvas::Save(CProfile& profile) const
{
    profile.WriteBinary(kSection, kEntry, ToBytes());
}
