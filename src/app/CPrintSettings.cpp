/*
 * Turns a printer's choices into the bytes kept under "Settings"/"PrinterOptions" and back again.
 * FromPrinter reads a QPrinter into a CPrinterSetup, which ToBlock serialises into deviceMode
 * beside the printer name. ToBlob wraps both as size-prefixed blocks, and Save writes them to the
 * profile. Load and FromBlob run the same path backwards. ApplyTo decodes the setup record,
 * range-checks it with IsPlausible and only then changes the printer.
 */
#include "CPrintSettings.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "platform/CProfile.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kPrinterEntry = QStringLiteral("PrinterOptions");
constexpr quint8 kSetupTag = 0x50;
// Limits of values no printer dialog produces beyond: a sheet up to ten
// metres, up to 9999 copies, resolutions up to 19200 dpi.
constexpr float kMaxPaperMm = 10000.0f;
constexpr qint32 kMaxCopies = 9999;
constexpr qint32 kMaxResolution = 19200;

// Reads one block as WriteBlock lays it out: the uint32 length, then that many bytes, with
// RequireBytes consulted before the bytes are taken.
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

// Serves both directions: the same calls read under CArchiveBlob::Load and write under Store, so
// adding or reordering a field here changes the stored layout for both.
void SerializeSetup(CArchive& ar, CPrinterSetup& s)
{
    SerializeRecordHeader(ar, kSetupTag, 0);
    ar.Serialize(s.pageSizeId);
    ar.Serialize(s.widthMm);
    ar.Serialize(s.heightMm);
    ar.Serialize(s.orientation);
    ar.Serialize(s.resolution);
    ar.Serialize(s.duplex);
    ar.Serialize(s.colorMode);
    ar.Serialize(s.copies);
}

bool InRange(qint32 v, qint32 low, qint32 high)
{
    return v >= low && v <= high;
}

// Rejects a record a QPrinter could not take, so ApplyTo's casts to Qt enums never see an
// out-of-range number. A Custom size must be finite, positive and at most kMaxPaperMm each way, so
// a NaN width fails isfinite. Any other id must lie between 0 and LastPageSize, and its stored
// millimetres are not checked.
bool IsPlausible(const CPrinterSetup& s)
{
    const bool sizeOk = s.pageSizeId == QPageSize::Custom
                            ? std::isfinite(s.widthMm) && std::isfinite(s.heightMm) && s.widthMm > 0.0f
                                  && s.heightMm > 0.0f && s.widthMm <= kMaxPaperMm && s.heightMm <= kMaxPaperMm
                            : InRange(s.pageSizeId, 0, QPageSize::LastPageSize);
    return sizeOk && InRange(s.orientation, QPageLayout::Portrait, QPageLayout::Landscape)
           && InRange(s.resolution, 1, kMaxResolution)
           && InRange(s.duplex, QPrinter::DuplexNone, QPrinter::DuplexShortSide)
           && InRange(s.colorMode, QPrinter::GrayScale, QPrinter::Color) && InRange(s.copies, 1, kMaxCopies);
}

} // namespace

QByteArray CPrinterSetup::ToBlock() const
{
    // SerializeSetup takes a non-const reference so it can also read, so a const object is
    // serialised through a copy.
    CPrinterSetup copy = *this;
    return CArchiveBlob::Store([&copy](CArchive& ar) { SerializeSetup(ar, copy); });
}

std::optional<CPrinterSetup> CPrinterSetup::FromBlock(const QByteArray& block)
{
    CPrinterSetup read;
    // An unreadable block and a readable but implausible one both give nullopt.
    if (!CArchiveBlob::Load(block, [&read](CArchive& ar) { SerializeSetup(ar, read); }) || !IsPlausible(read))
        return std::nullopt;
    return read;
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
    // A missing entry and an unreadable blob both fall back to empty blocks.
    return blob ? FromBlob(*blob).value_or(CPrinterOptions()) : CPrinterOptions();
}

void CPrinterOptions::Save(CProfile& profile) const
{
    profile.WriteBinary(kSection, kPrinterEntry, ToBlob());
}

CPrinterOptions CPrinterOptions::FromPrinter(const QPrinter& printer)
{
    CPrinterSetup setup;
    const QPageLayout layout = printer.pageLayout();
    const QPageSize size = layout.pageSize();
    setup.pageSizeId = size.id();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    setup.widthMm = float(mm.width());
    setup.heightMm = float(mm.height());
    setup.orientation = layout.orientation();
    setup.resolution = printer.resolution();
    setup.duplex = printer.duplex();
    setup.colorMode = printer.colorMode();
    setup.copies = printer.copyCount();
    CPrinterOptions options;
    options.deviceMode = setup.ToBlock();
    // A file printer (PDF) has no name; the next print starts from the default printer.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        options.deviceNames = printer.printerName().toUtf8();
    return options;
}

bool CPrinterOptions::ApplyTo(QPrinter& printer) const
{
    if (deviceMode.isEmpty())
        return false;
    const std::optional<CPrinterSetup> setup = CPrinterSetup::FromBlock(deviceMode);
    if (!setup)
        return false;
    const QString name = QString::fromUtf8(deviceNames);
    // An empty name keeps the printer's current selection; a name no longer installed returns
    // before anything on the printer is changed.
    if (!name.isEmpty()) {
        if (!QPrinterInfo::availablePrinterNames().contains(name))
            return false;
        printer.setPrinterName(name);
    }
    // Custom rebuilds the page from its stored millimetres; every other id uses Qt's standard size
    // for that id.
    const QPageSize size = setup->pageSizeId == QPageSize::Custom
                               ? QPageSize(QSizeF(setup->widthMm, setup->heightMm), QPageSize::Millimeter)
                               : QPageSize(QPageSize::PageSizeId(setup->pageSizeId));
    printer.setPageSize(size);
    printer.setPageOrientation(QPageLayout::Orientation(setup->orientation));
    printer.setResolution(setup->resolution);
    printer.setDuplex(QPrinter::DuplexMode(setup->duplex));
    printer.setColorMode(QPrinter::ColorMode(setup->colorMode));
    printer.setCopyCount(setup->copies);
    return true;
}
