/*
 * Reads and writes a line item's pen and arrowhead style in the document archive, turns it into a
 * pen and page-script styles, applies panel property updates, and keeps the user's default line
 * and arrow styles in the profile as two binary entries. SerializeProperty rebuilds the shared
 * arrow kind from the per-end codes of version-0 records. Each default entry has its own tag and
 * field order, written by its Save method and read back in that same order by LoadStoredDefaults.
 */
#include "CCLineProperty.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CCStylePen.h"
#include "items/CIPUP.h"
#include "platform/CProfile.h"

namespace {
constexpr quint8 kTag = 0x28;
constexpr quint16 kVersion = 1;
constexpr quint8 kLineDefaultTag = 0x32;
constexpr quint8 kArrowDefaultTag = 0x34;
// Arrow codes of version 0: 1 to 3 for arrow kinds 0 to 2.
constexpr qint32 kOldArrowCodes = 3;
const QString kSection = QStringLiteral("Settings");
const QString kLineEntry = QStringLiteral("DefaultLineProperties");
const QString kArrowEntry = QStringLiteral("DefaultArrowProperties");
} // namespace

void CCLineProperty::SerializeProperty(CArchive& ar)
{
    // The version read from the header picks the arrow layout below; the fields before and after
    // it keep one order for every version.
    const quint16 version = SerializeRecordHeader(ar, kTag, kVersion);
    ar.Serialize(width);
    ar.Serialize(dash);
    ar.Serialize(color);
    ar.Serialize(roundJoins);
    if (ar.IsLoading() && version == 0) {
        // Old files: one code per end, 0 none, 1-3 arrow kind 0-2. The end
        // code wins the shared kind when both ends carry one. A code outside
        // 0-3 names no arrowhead this program knows (none was ever drawn for
        // it): that end reads as having none.
        const auto known = [](qint32 code) { return code >= 1 && code <= kOldArrowCodes; };
        // Both codes are read before any decision, start end first. For example, codes {2, 3} set
        // both ends and leave arrowKind at 2, because the end code is seen last; codes {5, 0} set
        // no end and leave arrowKind unchanged.
        const qint32 codes[2] = {ar.ReadInt(), ar.ReadInt()};
        startArrow = known(codes[0]);
        endArrow = known(codes[1]);
        for (qint32 code : codes) {
            if (known(code))
                arrowKind = code - 1;
        }
    } else {
        ar.Serialize(startArrow);
        ar.Serialize(endArrow);
        ar.Serialize(arrowKind);
    }
    ar.Serialize(arrowWidth);
    ar.Serialize(arrowLength);
}

void CCLineProperty::EmitHtmlStyle(CHtmlGenContext& writer, bool withJoin) const
{
    writer.LineWidth(width);
    // The dash array is derived from both the dash style and the width, so a wider line gets a
    // scaled pattern from the same style.
    writer.LineDash(CCStylePen::HtmlDashArray(dash, width));
    writer.StrokeStyle(color);
    if (withJoin)
        writer.LineJoin(roundJoins ? u"round" : u"miter", width, true);
}

QPen CCLineProperty::CreatePen() const
{
    return CCStylePen::Make(color, width, dash, roundJoins);
}

std::shared_ptr<CUpdatePropertyResult> CCLineProperty::ApplyPropertyUpdate(const CIPUP& update)
{
    const auto* u = KindCast<CIPUP_LineBase>(&update);
    if (!u)
        return nullptr;
    // Only fields whose bit is set in the mask are copied; every other field keeps its current
    // value.
    const int mask = u->fieldMask;
    if (mask & CIPUP_LineBase::Width)
        width = u->width;
    if (mask & CIPUP_LineBase::Dash)
        dash = u->dash;
    if (mask & CIPUP_LineBase::Color)
        color = u->color;
    if (mask & CIPUP_LineBase::RoundJoins)
        roundJoins = u->roundJoins;
    if (mask & CIPUP_LineBase::StartArrow)
        startArrow = u->startArrow;
    if (mask & CIPUP_LineBase::EndArrow)
        endArrow = u->endArrow;
    if (mask & CIPUP_LineBase::ArrowKind)
        arrowKind = u->arrowKind;
    if (mask & CIPUP_LineBase::ArrowWidth)
        arrowWidth = u->arrowWidth;
    if (mask & CIPUP_LineBase::ArrowLength)
        arrowLength = u->arrowLength;
    if ((mask & 0x1FF) == 0)
        return nullptr;
    return std::make_shared<CUpdatePropertyResult>();
}

void CCLineProperty::LoadStoredDefaults(const CProfile& profile)
{
    if (const std::optional<QByteArray> blob = profile.GetBinary(kSection, kLineEntry)) {
        // The entry is read into a copy that starts from the current values, and that copy is
        // taken only when the blob loads. A blob that fails partway therefore leaves this object
        // untouched.
        CCLineProperty read = *this;
        if (CArchiveBlob::Load(*blob, [&read](CArchive& ar) {
                SerializeRecordHeader(ar, kLineDefaultTag, 0);
                read.dash = ar.ReadInt();
                read.width = ar.ReadFloat();
                read.roundJoins = ar.ReadBool();
                read.color = ar.ReadUInt();
            })) {
            *this = read;
        }
    }
    // The arrow entry is loaded independently of the line entry, so one can be taken while the
    // other is missing or fails.
    if (const std::optional<QByteArray> blob = profile.GetBinary(kSection, kArrowEntry)) {
        CCLineProperty read = *this;
        if (CArchiveBlob::Load(*blob, [&read](CArchive& ar) {
                SerializeRecordHeader(ar, kArrowDefaultTag, 0);
                read.arrowKind = ar.ReadInt();
                read.arrowWidth = ar.ReadFloat();
                read.arrowLength = ar.ReadFloat();
            })) {
            *this = read;
        }
    }
}

void CCLineProperty::SaveLineDefaults(CProfile& profile) const
{
    // The field order here (dash, width, joins, colour) must match the read lambda in
    // LoadStoredDefaults. Changing one without the other misreads stored defaults.
    profile.WriteBinary(kSection, kLineEntry, CArchiveBlob::Store([this](CArchive& ar) {
        SerializeRecordHeader(ar, kLineDefaultTag, 0);
        ar.WriteInt(dash);
        ar.WriteFloat(width);
        ar.WriteBool(roundJoins);
        ar.WriteUInt(color);
    }));
}

void CCLineProperty::SaveArrowDefaults(CProfile& profile) const
{
    // The write order here (kind, width, length) is the one the arrow lambda in LoadStoredDefaults
    // reads back.
    profile.WriteBinary(kSection, kArrowEntry, CArchiveBlob::Store([this](CArchive& ar) {
        SerializeRecordHeader(ar, kArrowDefaultTag, 0);
        ar.WriteInt(arrowKind);
        ar.WriteFloat(arrowWidth);
        ar.WriteFloat(arrowLength);
    }));
}

CCLineProperty CCLineProperty::StoredDefaults(const CProfile& profile)
{
    // The copy starts from the member defaults, so any entry that is missing or unreadable leaves
    // those values, for example width 2 and arrowWidth 4.
    CCLineProperty property;
    property.LoadStoredDefaults(profile);
    return property;
}
