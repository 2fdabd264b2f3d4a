#pragma once

#include <QByteArray>
#include <optional>

class CProfile;

// Page set-up of printing, kept as "Settings"/"PrintPageSettings" (record
// tag 3, version 0). Margins are millimetres, the scale a percentage.
struct CPrintPageSettings
{
    float left = 12.7f;
    float top = 12.7f;
    float right = 12.7f;
    float bottom = 12.7f;
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool fitToPages = true;
    float scale = 100.0f;
    bool onePage = false;
    qint32 pagesX = 1;
    qint32 pagesY = 1;

    bool operator==(const CPrintPageSettings&) const = default;

    QByteArray ToBlob() const;
    static std::optional<CPrintPageSettings> FromBlob(const QByteArray& blob);
    // Defaults when the value is missing or unreadable.
    static CPrintPageSettings Load(const CProfile& profile);
    void Save(CProfile& profile) const;
};

// The printer chosen last and its options, kept as "Settings"/"PrinterOptions":
// two blocks, each a uint32 size and that many bytes (size 0 when absent). The
// blocks are opaque here; printing fills and reads them.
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
};
