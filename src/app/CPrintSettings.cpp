#include "CPrintSettings.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "platform/CProfile.h"

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kPageEntry = QStringLiteral("PrintPageSettings");
const QString kPrinterEntry = QStringLiteral("PrinterOptions");
constexpr quint8 kPageTag = 3;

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

QByteArray ReadBlock(CArchive& ar)
{
    const quint32 size = ar.ReadUInt();
    ar.RequireBytes(size);
    return ar.ReadBytes(size);
}

void WriteBlock(CArchive& ar, const QByteArray& block)
{
    ar.WriteUInt(quint32(block.size()));
    ar.WriteBytes(block.constData(), block.size());
}

} // namespace

QByteArray CPrintPageSettings::ToBlob() const
{
    CPrintPageSettings copy = *this;
    return CArchiveBlob::Store([&copy](CArchive& ar) { SerializePage(ar, copy); });
}

std::optional<CPrintPageSettings> CPrintPageSettings::FromBlob(const QByteArray& blob)
{
    CPrintPageSettings read;
    if (!CArchiveBlob::Load(blob, [&read](CArchive& ar) { SerializePage(ar, read); }))
        return std::nullopt;
    return read;
}

CPrintPageSettings CPrintPageSettings::Load(const CProfile& profile)
{
    const std::optional<QByteArray> blob = profile.GetBinary(kSection, kPageEntry);
    return blob ? FromBlob(*blob).value_or(CPrintPageSettings()) : CPrintPageSettings();
}

void CPrintPageSettings::Save(CProfile& profile) const
{
    profile.WriteBinary(kSection, kPageEntry, ToBlob());
}

QByteArray CPrinterOptions::ToBlob() const
{
    return CArchiveBlob::Store([this](CArchive& ar) {
        WriteBlock(ar, deviceMode);
        WriteBlock(ar, deviceNames);
    });
}

std::optional<CPrinterOptions> CPrinterOptions::FromBlob(const QByteArray& blob)
{
    CPrinterOptions read;
    const bool ok = CArchiveBlob::Load(blob, [&read](CArchive& ar) {
        read.deviceMode = ReadBlock(ar);
        read.deviceNames = ReadBlock(ar);
    });
    if (!ok)
        return std::nullopt;
    return read;
}

CPrinterOptions CPrinterOptions::Load(const CProfile& profile)
{
    const std::optional<QByteArray> blob = profile.GetBinary(kSection, kPrinterEntry);
    return blob ? FromBlob(*blob).value_or(CPrinterOptions()) : CPrinterOptions();
}

void CPrinterOptions::Save(CProfile& profile) const
{
    profile.WriteBinary(kSection, kPrinterEntry, ToBlob());
}
