#pragma once

#include "items/CCColorSpec.h"

#include <QFont>
#include <QString>

class CArchive;
class CIPUP_TextItem;
class CIndentedJsonWriter;
class CProfile;

// The character style of one text run. The font size is in hundredths of a
// pixel (2000 is 20 px); fonts are always made in pixel units.
class CCTextDeco
{
public:
    enum StyleBits : qint32 { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    QString fontName;
    float fontSize = 1000.0f;
    CCColorSpec color;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;

    bool operator==(const CCTextDeco& other) const;

    qint32 StyleBitsValue() const;
    void SetStyleBits(qint32 bits);
    // Size in pixels.
    double PixelSize() const { return fontSize / 100.0; }

    // Record tag 0x66, version 1 (version 0 stores a plain ARGB colour).
    void Serialize(CArchive& ar);

    // The font of this style, sized so that a device of `dpi` dots per inch
    // renders it at PixelSize() pixels. `sharp` asks for hinted glyphs.
    QFont MakeFont(double dpi, bool sharp) const;

    // The stored fields for the item information: fontName, fontSize,
    // color, bold, italic, underline and strikeout (members of the open
    // object).
    void DescribeInfo(CIndentedJsonWriter& out) const;

    // Applies the run bits (0x27f) of a text property update.
    void ApplyUpdate(const CIPUP_TextItem& update);

    // The style a new text starts with: "DefaultTextElementProperties" from the
    // "Settings" section when it holds a readable record, else the built-in
    // default face at 20 px in opaque black.
    static CCTextDeco StoredDefaults(const CProfile& profile);
    void SaveAsDefaults(CProfile& profile) const;
    static const QString& DefaultFaceName();
};
