#pragma once

#include "output/CPrintPageSettings.h"

#include <QByteArray>
#include <QString>
#include <optional>

class CProfile;
class QPrinter;

// The printer chosen last and its options, kept as "Settings"/"PrinterOptions":
// two blocks, each a uint32 size and that many bytes (size 0 when absent).
// The first block is the printer's settings record (see CPrinterSetup), the
// second the printer's name in UTF-8 (empty: the system's default printer).
struct CPrinterOptions
{
    QByteArray deviceMode;
    QByteArray deviceNames;

    bool operator==(const CPrinterOptions&) const = default;

    QByteArray ToBlob() const;
    static std::optional<CPrinterOptions> FromBlob(const QByteArray& blob);
    // Empty blocks (the system's default printer) when missing or unreadable.
    static CPrinterOptions Load(const CProfile& profile);
    void Save(CProfile& profile) const;

    // What a printer is set to: its name, paper, orientation, resolution,
    // duplex, colour mode and copies.
    static CPrinterOptions FromPrinter(const QPrinter& printer);
    // Sets `printer` to the stored options. False, leaving the printer as it
    // was, when there are none or they cannot be read (a block from another
    // version or a damaged value), or when the named printer is no longer
    // installed: the printer then stays the system's default.
    bool ApplyTo(QPrinter& printer) const;
};

// The printer settings record of the first block, every value checked
// against its range when read.
struct CPrinterSetup
{
    qint32 pageSizeId = 0;        // QPageSize::PageSizeId; Custom uses the size in mm
    float widthMm = 0.0f;
    float heightMm = 0.0f;
    qint32 orientation = 0;       // QPageLayout::Orientation
    qint32 resolution = 0;        // dots per inch
    qint32 duplex = 0;            // QPrinter::DuplexMode
    qint32 colorMode = 1;         // QPrinter::ColorMode
    qint32 copies = 1;

    bool operator==(const CPrinterSetup&) const = default;

    QByteArray ToBlock() const;
    static std::optional<CPrinterSetup> FromBlock(const QByteArray& block);
};
