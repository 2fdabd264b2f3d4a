/*
 * Holds a closed shape's outline and fill settings and carries them to archives, item information,
 * page scripts, update records and the profile's stored defaults. The archive record holds every
 * field. The profile record writes the line details only with the line on, and the fill only with
 * the fill on. Loading defaults reads into a copy and assigns it only when the whole read
 * succeeds, so a bad blob leaves the object as it was.
 */
#include "CCClosedShapeProperty.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CCStylePen.h"
#include "items/CIPUP.h"
#include "platform/CIndentedJsonWriter.h"
#include "platform/CProfile.h"

namespace {
constexpr quint8 kTag = 0x18;
constexpr quint16 kVersion = 1;
constexpr quint8 kDefaultTag = 0x98;
constexpr quint16 kDefaultVersion = 0;
const QString kSection = QStringLiteral("Settings");
const QString kDefaultEntry = QStringLiteral("DefaultClosedShapeProperties");
} // namespace

void CCClosedShapeProperty::SerializeProperty(CArchive& ar)
{
    const quint16 version = SerializeRecordHeader(ar, kTag, kVersion);
    ar.Serialize(lineOn);
    ar.Serialize(lineWidth);
    ar.Serialize(dash);
    ar.Serialize(lineColor);
    ar.Serialize(roundJoins);
    ar.Serialize(fillOn);
    // Only a version 0 record holds a bare ARGB after fillOn, read as a solid fill; newer records
    // carry a full colour spec.
    if (ar.IsLoading() && version == 0) {
        fill = CCColorSpec::SolidColor(ar.ReadUInt());
        return;
    }
    fill.Serialize(ar);
}

QPen CCClosedShapeProperty::CreatePen() const
{
    return CCStylePen::Make(lineColor, lineWidth, dash, roundJoins);
}

void CCClosedShapeProperty::DescribeStyle(CIndentedJsonWriter& out) const
{
    out.Member("lineOn", lineOn);
    out.Member("lineWidth", lineWidth);
    out.Member("dash", dash);
    out.Member("lineColor", CCColorSpec::CArgbText(lineColor).View());
    out.Member("roundJoins", roundJoins);
    out.Member("fillOn", fillOn);
    out.Key("fill");
    fill.DescribeInfo(out);
}

void CCClosedShapeProperty::EmitHtmlStyle(CHtmlGenContext& writer, int miterFlag,
                                          const CCColorSpec::CGradientGeometry& gradient) const
{
    if (lineOn) {
        writer.LineWidth(lineWidth);
        writer.LineDash(CCStylePen::HtmlDashArray(dash, lineWidth));
        writer.StrokeStyle(lineColor);
        writer.LineJoin(roundJoins ? u"round" : u"miter", lineWidth, miterFlag != 0);
    }
    if (fillOn)
        fill.EmitHtmlFill(writer, gradient);
}

void CCClosedShapeProperty::EmitHtmlStyle(CHtmlGenContext& writer, int miterFlag,
                                          const QRectF& frame, float rotation) const
{
    // Only a shown linear gradient needs geometry; a solid fill ignores it, so an empty one is
    // passed.
    const bool gradient = fillOn && fill.kind == CCColorSpec::LinearGradient;
    EmitHtmlStyle(writer, miterFlag,
                  gradient ? fill.GradientGeometry(frame, rotation) : CCColorSpec::CGradientGeometry());
}

std::shared_ptr<CUpdatePropertyResult>
CCClosedShapeProperty::ApplyPropertyUpdate(const CIPUP& update)
{
    // A record of any other kind answers null and leaves every field untouched.
    const auto* u = KindCast<CIPUP_ClosedShapeBase>(&update);
    if (!u)
        return nullptr;
    // Each bit copies one field, so a record can change the fill alone and leave the line as it
    // is.
    const int mask = u->fieldMask;
    if (mask & CIPUP_ClosedShapeBase::LineOn)
        lineOn = u->lineOn;
    if (mask & CIPUP_ClosedShapeBase::LineWidth)
        lineWidth = u->lineWidth;
    if (mask & CIPUP_ClosedShapeBase::Dash)
        dash = u->dash;
    if (mask & CIPUP_ClosedShapeBase::LineColor)
        lineColor = u->lineColor;
    if (mask & CIPUP_ClosedShapeBase::RoundJoins)
        roundJoins = u->roundJoins;
    if (mask & CIPUP_ClosedShapeBase::FillOn)
        fillOn = u->fillOn;
    if (mask & CIPUP_ClosedShapeBase::Fill)
        fill = u->fill;
    // Only the low seven bits count: a mask with none of them answers null, as if nothing changed.
    if ((mask & 0x7F) == 0)
        return nullptr;
    return std::make_shared<CUpdatePropertyResult>();
}

void CCClosedShapeProperty::LoadStoredDefaults(const CProfile& profile)
{
    const std::optional<QByteArray> blob = profile.GetBinary(kSection, kDefaultEntry);
    if (!blob)
        return;
    // Fields the blob skips keep the values this record already has: the line details when the
    // line is off, and the fill when the fill is off.
    CCClosedShapeProperty read = *this;
    if (CArchiveBlob::Load(*blob, [&read](CArchive& ar) {
            SerializeRecordHeader(ar, kDefaultTag, kDefaultVersion);
            read.lineOn = ar.ReadBool();
            if (read.lineOn) {
                read.lineWidth = ar.ReadFloat();
                read.dash = ar.ReadInt();
                read.lineColor = ar.ReadUInt();
                read.roundJoins = ar.ReadBool();
            }
            read.fillOn = ar.ReadBool();
            if (read.fillOn)
                read.fill.Serialize(ar);
        })) {
        *this = read;
    }
}

void CCClosedShapeProperty::SaveAsDefaults(CProfile& profile) const
{
    // A copy because fill.Serialize is a non-const call shared by storing and loading.
    CCClosedShapeProperty copy = *this;
    const QByteArray blob = CArchiveBlob::Store([&copy](CArchive& ar) {
        SerializeRecordHeader(ar, kDefaultTag, kDefaultVersion);
        ar.WriteBool(copy.lineOn);
        if (copy.lineOn) {
            ar.WriteFloat(copy.lineWidth);
            ar.WriteInt(copy.dash);
            ar.WriteUInt(copy.lineColor);
            ar.WriteBool(copy.roundJoins);
        }
        ar.WriteBool(copy.fillOn);
        if (copy.fillOn)
            copy.fill.Serialize(ar);
    });
    profile.WriteBinary(kSection, kDefaultEntry, blob);
}

CCClosedShapeProperty CCClosedShapeProperty::StoredDefaults(const CProfile& profile)
{
    // Default-constructed first, so fields the profile lacks keep the built-in values: line on, 2
    // pixels wide, black, no fill.
    CCClosedShapeProperty property;
    property.LoadStoredDefaults(profile);
    return property;
}
