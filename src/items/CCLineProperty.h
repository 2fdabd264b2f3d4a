#pragma once

#include "items/CCItemProperty.h"

#include <QPen>
#include <memory>

class CArchive;
class CHtmlGenContext;
class CIPUP;
class CProfile;
class CUpdatePropertyResult;

// Style of a line item: pen and arrowheads. How arrowheads are drawn from
// these values belongs to the line items.
class CCLineProperty : public CCItemProperty
{
public:
    QStringView GetPropertyClassName() const override { return u"CCLineProperty"; }

    float width = 2.0f;              // canvas pixels
    qint32 dash = 0;                 // style 0-7
    quint32 color = 0xFF000000u;
    bool roundJoins = true;
    bool startArrow = false;
    bool endArrow = false;
    qint32 arrowKind = 0;            // 0, 1 or 2, shared by both ends
    float arrowWidth = 4.0f;
    float arrowLength = 6.0f;

    // Record tag 0x28, version 1 (version 0 stores two arrow codes).
    void SerializeProperty(CArchive& ar);

    QPen CreatePen() const;

    // Page script styles: width, dash array and colour, and with `withJoin`
    // the join (a miter join with its limit at ten times the width).
    void EmitHtmlStyle(CHtmlGenContext& writer, bool withJoin) const;

    // Applies a CIPUP_LineBase record; other records are ignored.
    std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update);

    // "DefaultLineProperties" (dash, width, joins, colour) and
    // "DefaultArrowProperties" (arrow kind and size) in "Settings".
    void LoadStoredDefaults(const CProfile& profile) override;
    void SaveLineDefaults(CProfile& profile) const;
    void SaveArrowDefaults(CProfile& profile) const;

    static CCLineProperty StoredDefaults(const CProfile& profile);
};
