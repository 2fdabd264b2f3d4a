#pragma once

#include "items/CCColorSpec.h"
#include "items/CCItemProperty.h"

#include <QPen>
#include <memory>

class CArchive;
class CHtmlGenContext;
class CIndentedJsonWriter;
class CIPUP;
class CProfile;
class CUpdatePropertyResult;

// Outline and fill of a closed shape; embedded as a mix-in base of the
// rect-framed items and the free polygon.
class CCClosedShapeProperty : public CCItemProperty
{
public:
    QStringView GetPropertyClassName() const override { return u"CCClosedShapeProperty"; }

    bool lineOn = true;
    float lineWidth = 2.0f;          // canvas pixels
    qint32 dash = 0;                 // style 0-7
    quint32 lineColor = 0xFF000000u;
    bool roundJoins = true;          // else miter joins
    bool fillOn = false;
    CCColorSpec fill;

    // Record tag 0x18, version 1 (version 0 stores a plain fill colour).
    void SerializeProperty(CArchive& ar);

    QPen CreatePen() const;

    // The stored fields for the item information: lineOn, lineWidth, dash,
    // lineColor, roundJoins, fillOn and fill (members of the open object).
    void DescribeStyle(CIndentedJsonWriter& out) const;

    // Page script styles: with the outline on, its width, dash array, colour
    // and join (a non-zero `miterFlag` also sets the miter limit of a miter
    // join); with the fill on, the fill's style. A gradient fill runs along
    // `gradient`.
    void EmitHtmlStyle(CHtmlGenContext& writer, int miterFlag,
                       const CCColorSpec::CGradientGeometry& gradient) const;
    // The same with the fill's gradient for `frame` under `rotation`.
    void EmitHtmlStyle(CHtmlGenContext& writer, int miterFlag, const QRectF& frame,
                       float rotation) const;

    // Applies a CIPUP_ClosedShapeBase record; other records are ignored. Answers
    // a change record when at least one known bit was set.
    std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update);

    // "DefaultClosedShapeProperties" in the "Settings" section. Loading starts
    // from whatever this record holds and takes the stored fields; a missing or
    // unreadable value changes nothing.
    void LoadStoredDefaults(const CProfile& profile) override;
    void SaveAsDefaults(CProfile& profile) const;

    // The built-in values overlaid with the stored defaults.
    static CCClosedShapeProperty StoredDefaults(const CProfile& profile);
};
