/*
 * Implements the character style of one text run: equality, packing of the four style flags into
 * bits, the archive record, font creation, the JSON description, property updates and the default
 * style kept in the profile. Serialize is the one format used both for files and for the profile
 * entry, so StoredDefaults and SaveAsDefaults round-trip through it. MakeFont turns the size, kept
 * in hundredths of a pixel, into a QFont for a given resolution.
 */
#include "CCTextDeco.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "items/CIPUP.h"
#include "platform/CIndentedJsonWriter.h"
#include "platform/CProfile.h"
#include "text/CTextFonts.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr quint8 kTag = 0x66;
constexpr quint16 kVersion = 1;
const QString kSection = QStringLiteral("Settings");
const QString kDefaultEntry = QStringLiteral("DefaultTextElementProperties");
} // namespace

// Compares every stored field. CCTextElement::Measure relies on this to decide whether its cached
// measurement still fits the style.
bool CCTextDeco::operator==(const CCTextDeco& other) const
{
    return fontName == other.fontName && fontSize == other.fontSize && color == other.color
        && bold == other.bold && italic == other.italic && underline == other.underline
        && strikeout == other.strikeout;
}

qint32 CCTextDeco::StyleBitsValue() const
{
    // Example: bold with underline gives 1 | 4 = 5.
    return (bold ? Bold : 0) | (italic ? Italic : 0) | (underline ? Underline : 0)
        | (strikeout ? StrikeOut : 0);
}

void CCTextDeco::SetStyleBits(qint32 bits)
{
    bold = (bits & Bold) != 0;
    italic = (bits & Italic) != 0;
    underline = (bits & Underline) != 0;
    strikeout = (bits & StrikeOut) != 0;
}

void CCTextDeco::Serialize(CArchive& ar)
{
    // When loading, the header returns the version that was stored; version 0 held the colour as
    // one ARGB integer.
    const quint16 version = SerializeRecordHeader(ar, kTag, kVersion);
    ar.Serialize(fontName);
    ar.Serialize(fontSize);
    if (ar.IsLoading() && version == 0)
        color = CCColorSpec::SolidColor(ar.ReadUInt());
    else
        color.Serialize(ar);
    // The same local serves both directions: it is filled from the flags when storing, and read
    // and then spread back into the flags when loading.
    qint32 bits = StyleBitsValue();
    ar.Serialize(bits);
    if (ar.IsLoading())
        SetStyleBits(bits);
}

QFont CCTextDeco::MakeFont(double dpi, bool sharp) const
{
    // The face substitutions are installed before the face name is resolved.
    CTextFonts::InstallSubstitutions();
    QFont font(fontName.isEmpty() ? DefaultFaceName() : fontName);
    // QFont takes whole pixels only; a point size converted through the
    // device's resolution keeps fractional pixel sizes exact.
    // Sizes come from files; keep them in a range the font engine can render.
    double px = PixelSize();
    // A NaN or infinite size falls back to 10 px before clamping. Example: fontSize 2000 is 20 px,
    // which at 96 dpi becomes 20 * 72 / 96 = 15 pt.
    if (!std::isfinite(px))
        px = 10.0;
    px = std::clamp(px, 0.01, 20000.0);
    font.setPointSizeF(px * 72.0 / dpi);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeout);
    font.setKerning(false);
    // Hinting and antialiasing follow `sharp`: full hinting with the default strategy, or no
    // hinting with antialiasing preferred.
    font.setHintingPreference(sharp ? QFont::PreferFullHinting : QFont::PreferNoHinting);
    font.setStyleStrategy(sharp ? QFont::PreferDefault : QFont::PreferAntialias);
    return font;
}

void CCTextDeco::DescribeInfo(CIndentedJsonWriter& out) const
{
    out.Member("fontName", fontName);
    out.Member("fontSize", fontSize);
    out.Key("color");
    color.DescribeInfo(out);
    out.Member("bold", bold);
    out.Member("italic", italic);
    out.Member("underline", underline);
    out.Member("strikeout", strikeout);
}

void CCTextDeco::ApplyUpdate(const CIPUP_TextItem& u)
{
    const int mask = u.fieldMask;
    // Each bit is tested on its own. FontSize is applied before FontSizeFactor, so a mask with
    // both scales the new size: 1000, then a factor of 1.5, gives 1500.
    if (mask & CIPUP_TextItem::FontFace)
        fontName = u.fontFace;
    if (mask & CIPUP_TextItem::FontSize)
        fontSize = u.fontSize;
    if (mask & CIPUP_TextItem::FontSizeFactor)
        fontSize = static_cast<float>(fontSize * u.fontSizeFactor);
    if (mask & CIPUP_TextItem::TextColor)
        color = u.textColor;
    // All four flags read the same u.flag, so one update sets every flag it selects to the same
    // value.
    if (mask & CIPUP_TextItem::Bold)
        bold = u.flag;
    if (mask & CIPUP_TextItem::Italic)
        italic = u.flag;
    if (mask & CIPUP_TextItem::Underline)
        underline = u.flag;
    if (mask & CIPUP_TextItem::StrikeOut)
        strikeout = u.flag;
}

const QString& CCTextDeco::DefaultFaceName()
{
    static const QString name = QStringLiteral("ＭＳ Ｐゴシック");
    return name;
}

CCTextDeco CCTextDeco::StoredDefaults(const CProfile& profile)
{
    CCTextDeco deco;
    deco.fontName = DefaultFaceName();
    // These built-in values stay when the profile entry is missing or does not load.
    deco.fontSize = 2000.0f;
    deco.color = CCColorSpec::SolidColor(0xFF000000u);
    if (const std::optional<QByteArray> blob = profile.GetBinary(kSection, kDefaultEntry)) {
        CCTextDeco read;
        // The record is read into a separate object, so a failed load keeps the built-in values.
        if (CArchiveBlob::Load(*blob, [&read](CArchive& ar) { read.Serialize(ar); }))
            deco = read;
    }
    return deco;
}

void CCTextDeco::SaveAsDefaults(CProfile& profile) const
{
    // Serialize is not const because it also loads, so a copy is what gets stored.
    CCTextDeco copy = *this;
    profile.WriteBinary(kSection, kDefaultEntry,
                        CArchiveBlob::Store([&copy](CArchive& ar) { copy.Serialize(ar); }));
}
