#pragma once

#include <QByteArray>
#include <optional>

class CProfile;

// Page set-up of printing, kept as "Settings"/"PrintPageSettings" (record
// tag 3, version 0). Margins are millimetres, the scale a percentage (100 %
// prints one canvas pixel as 1/96 inch). One record belongs to the
// application; the page-setup dialog edits it and printing reads it.
struct CPrintPageSettings
{
    float left = 12.7f;
    float top = 12.7f;
    float right = 12.7f;
    float bottom = 12.7f;
    bool centerHorizontally = false;   // "水平方向"
    bool centerVertically = false;     // "垂直方向"
    bool fitToPages = true;            // true: "合わせる" (pagesX × pagesY); false: "調整" (scale)
    float scale = 100.0f;
    bool onePage = false;              // "1ページに収める": shrink a scaled drawing onto one page
    qint32 pagesX = 1;
    qint32 pagesY = 1;

    bool operator==(const CPrintPageSettings&) const = default;

    QByteArray ToBlob() const;
    // Empty when the blob is not a whole record or holds a number that is
    // not finite (no dialog stores one, and the layout arithmetic cannot use it).
    static std::optional<CPrintPageSettings> FromBlob(const QByteArray& blob);
    // Defaults when the value is missing or unreadable.
    static CPrintPageSettings Load(const CProfile& profile);
    void Save(CProfile& profile) const;
};
