/*
 * Implements the text item: styled lines placed at an anchor, with rotation, alignment, line
 * spacing and quality, plus editing state (caret, selection anchor and held run styles). Layout
 * measures every run and fills m_layout with the baselines and the box, and it writes each line's
 * and run's origin. TextBox, Draw, GetBounds and the redraw and connection queries call Layout
 * first, because they read those origins. Property updates go through WillApplyPropertyUpdate,
 * which may hold a run style for the next typing, and then ApplyPropertyUpdate, which restyles
 * either the selection or all the text.
 */
#include "CCTextItem.h"

#include "archive/CArchive.h"
#include "archive/CArchiveBlob.h"
#include "items/CCConnection.h"
#include "items/CAllocationModeData.h"
#include "items/CCGeometry.h"
#include "items/CCGlyphTextSink.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/CIPUP.h"
#include "items/COnDragResultItem.h"
#include "platform/CIndentedJsonWriter.h"
#include "platform/CProfile.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr quint8 kTag = 0x55;
constexpr quint16 kVersion = 2;
constexpr quint8 kDefaultsTag = 0x71;
constexpr quint16 kDefaultsVersion = 0;
const QString kSection = QStringLiteral("Settings");
const QString kDefaultsEntry = QStringLiteral("DefaultTextProperties");
// A line record holds at least its header and a run count.
constexpr qint64 kMinLineRecordBytes = 3 + 4;
// Line spacing is a percentage of each line's largest pixel size; updates clamp it to 100 through
// 300.
constexpr float kMinSpacing = 100.0f;
constexpr float kMaxSpacing = 300.0f;

// The item settings kept in the profile; the initial values are used when the entry is absent or
// does not load.
struct CItemDefaults
{
    qint32 alignment = 0;
    float lineSpacing = 140.0f;
    qint32 quality = 0;
};

CItemDefaults ReadItemDefaults(const CProfile& profile)
{
    CItemDefaults defaults;
    if (const std::optional<QByteArray> blob = profile.GetBinary(kSection, kDefaultsEntry)) {
        CItemDefaults read;
        // Loaded into a separate struct, so a failed read leaves the built-in values in place.
        if (CArchiveBlob::Load(*blob, [&read](CArchive& ar) {
                SerializeRecordHeader(ar, kDefaultsTag, kDefaultsVersion);
                read.alignment = ar.ReadInt();
                read.lineSpacing = ar.ReadFloat();
                read.quality = ar.ReadInt();
            })) {
            defaults = read;
        }
    }
    return defaults;
}

// Bounding box of `rect` turned about `pivot` by `degrees`.
QRectF RotatedAbout(const QRectF& rect, const QPointF& pivot, double degrees)
{
    if (degrees == 0.0)
        return rect;
    const QPointF corners[4] = {rect.topLeft(), rect.topRight(), rect.bottomRight(),
                                rect.bottomLeft()};
    // The bounds start inverted so that the first corner sets them. Example: a 10 by 2 rectangle
    // turned 90 degrees about its centre gives a 2 by 10 box.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (const QPointF& c : corners) {
        const QPointF r = CCGeometry::RotatePoint(c, pivot, degrees);
        minX = std::min(minX, r.x());
        minY = std::min(minY, r.y());
        maxX = std::max(maxX, r.x());
        maxY = std::max(maxY, r.y());
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

float ClampSpacing(double value)
{
    // NaN fails every comparison, so it lands on kMinSpacing. Example: 350 gives 300, and 50 gives
    // 100.
    if (!(value >= kMinSpacing))   // NaN clamps to the low end too
        return kMinSpacing;
    return static_cast<float>(std::min<double>(value, kMaxSpacing));
}
} // namespace

// Every item starts with one empty line, and code such as Layout reads lines.front() and
// lines.back() without checking.
CCTextItem::CCTextItem() { lines.push_back(std::make_shared<CCTextLine>()); }

std::shared_ptr<CCItem> CCTextItem::Clone() const { return CloneAs(*this); }

// Replaces every line and every held update with a private copy, so that edits to this item do not
// reach objects it shared with another.
void CCTextItem::DeepCopyParts()
{
    for (CCTextLinePtr& line : lines)
        line = line->DeepCopy();
    for (auto& pending : pendingStyle)
        pending = std::make_shared<CIPUP_TextItem>(*pending);
}

bool CCTextItem::InitForTool(int toolIndex) { return InitForTool(toolIndex, CProfile()); }

bool CCTextItem::InitForTool(int toolIndex, const CProfile& profile)
{
    // Only the text tool is accepted; any other index leaves the item unchanged.
    if (toolIndex != CCTool::Text)
        return false;
    const CItemDefaults defaults = ReadItemDefaults(profile);
    alignment = defaults.alignment;
    lineSpacing = defaults.lineSpacing;
    quality = defaults.quality;
    lines.clear();
    // The single starting line carries the stored default style, so the first typed text gets that
    // style.
    lines.push_back(std::make_shared<CCTextLine>(CCTextDeco::StoredDefaults(profile)));
    editing = true;
    // Editing starts with the caret at the first line and offset 0, no selection and no remembered
    // caret column.
    caret = selectionAnchor = CCTextPosition{};
    preferredCaretX = -1.0f;
    pendingStyle.clear();
    return true;
}

void CCTextItem::SaveAsDefaults(CProfile& profile) const
{
    const CItemDefaults values{alignment, lineSpacing, quality};
    profile.WriteBinary(kSection, kDefaultsEntry, CArchiveBlob::Store([&values](CArchive& ar) {
                            SerializeRecordHeader(ar, kDefaultsTag, kDefaultsVersion);
                            ar.WriteInt(values.alignment);
                            ar.WriteFloat(values.lineSpacing);
                            ar.WriteInt(values.quality);
                        }));
}

void CCTextItem::Serialize(CArchive& ar)
{
    const quint16 version = SerializeRecordHeader(ar, kTag, kVersion);
    if (ar.IsStoring()) {
        // The storing order must match the loading order below: count, lines, anchor, rotation,
        // alignment, spacing, quality.
        ar.WriteInt(static_cast<qint32>(lines.size()));
        for (const CCTextLinePtr& line : lines)
            line->Serialize(ar);
        ar.WriteFloat(anchor.x);
        ar.WriteFloat(anchor.y);
        ar.WriteFloat(rotation);
        ar.WriteInt(alignment);
        ar.WriteFloat(lineSpacing);
        ar.WriteInt(quality);
        return;
    }

    // The count is read together with the least size one line record takes.
    const qint32 count = ar.ReadCount(kMinLineRecordBytes);
    std::vector<CCTextLinePtr> read;
    read.reserve(static_cast<size_t>(count));
    for (qint32 i = 0; i < count; ++i) {
        auto line = std::make_shared<CCTextLine>();
        line->Serialize(ar);
        read.push_back(std::move(line));
    }
    // The item always holds a line; a record without any gets an empty one.
    if (read.empty())
        read.push_back(std::make_shared<CCTextLine>());
    lines = std::move(read);
    anchor.x = ar.ReadFloat();
    anchor.y = ar.ReadFloat();
    rotation = ar.ReadFloat();
    alignment = ar.ReadInt();
    // A record of version 0 has no spacing or quality field, so these are its values. It has an
    // unused int instead, which must be read to keep the fields after it in step.
    lineSpacing = 140.0f;
    quality = 0;
    if (version >= 1)
        lineSpacing = ar.ReadFloat();
    else
        ar.ReadInt();   // a field of the first record version, no longer used
    if (version >= 2)
        quality = ar.ReadInt();
    // A loaded item is not being edited, and its caret and held styles start over, so positions
    // kept from earlier text do not point into these lines.
    editing = false;
    caret = selectionAnchor = CCTextPosition{};
    preferredCaretX = -1.0f;
    pendingStyle.clear();
}

// Returns null when every line is blank and the item itself otherwise.
std::shared_ptr<CCItem> CCTextItem::FinishPlacement(const std::shared_ptr<CCItem>& self)
{
    for (const CCTextLinePtr& line : lines) {
        if (!line->IsBlank())
            return self;
    }
    return nullptr;
}

// Collapses the selection onto the caret and drops the held styles.
void CCTextItem::LeaveEditing()
{
    editing = false;
    pendingStyle.clear();
    selectionAnchor = caret;
}

std::shared_ptr<CCItemEditingState> CCTextItem::GetEditingState() const
{
    auto state = std::make_shared<CCustomPositionDataTextItem>();
    state->editing = editing;
    state->caret = caret;
    state->selectionAnchor = selectionAnchor;
    state->preferredCaretX = preferredCaretX;
    // The held updates are copied, so the saved state does not change when the item's list does.
    for (const auto& pending : pendingStyle)
        state->pendingStyle.push_back(std::make_shared<CIPUP_TextItem>(*pending));
    return state;
}

void CCTextItem::RestoreEditingState(const std::shared_ptr<CCItemEditingState>& state)
{
    const auto textState = KindCast<CCustomPositionDataTextItem>(state);
    if (!textState)
        return;
    const CCustomPositionDataTextItem& s = *textState;
    // editing is restored first. If either position lies outside the current text, the caret,
    // selection, caret column and held styles are left as they were.
    editing = s.editing;
    if (!IsValidPosition(s.caret) || !IsValidPosition(s.selectionAnchor))
        return;
    caret = s.caret;
    selectionAnchor = s.selectionAnchor;
    preferredCaretX = s.preferredCaretX;
    pendingStyle.clear();
    for (const auto& pending : s.pendingStyle)
        pendingStyle.push_back(std::make_shared<CIPUP_TextItem>(*pending));
}

// ---- layout -------------------------------------------------------------------

void CCTextItem::Layout() const
{
    // Run measurements are cached, so repeated layouts only add up the boxes again.
    const int q = EffectiveQuality();
    const size_t n = lines.size();
    m_layout.baselines.assign(n, 0.0);

    double boxWidth = 0.0;
    for (const CCTextLinePtr& line : lines) {
        double top = std::numeric_limits<double>::max();
        double bottom = std::numeric_limits<double>::lowest();
        double width = 0.0;
        for (const CCTextElementPtr& run : line->runs) {
            // A line's box joins its run boxes end to end: the highest ascent, the lowest descent
            // and the sum of the widths.
            const QRectF& b = run->Measure(q).box;
            top = std::min(top, b.top());
            bottom = std::max(bottom, b.bottom());
            width += b.width();
        }
        line->box = QRectF(0.0, top, width, bottom - top);
        boxWidth = std::max(boxWidth, width);
    }

    // Each baseline lies below the one before by spacing times the lower line's largest pixel
    // size. Example: spacing 140 with a 20 px second line puts its baseline 28 units below the
    // first.
    const double spacing = lineSpacing / 100.0;
    double baseline = anchor.y;
    // The height runs from the top of the first line to the bottom of the last.
    double height = -lines.front()->box.top();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            const double step = spacing * lines[i]->LargestPixelSize();
            baseline += step;
            height += step;
        }
        m_layout.baselines[i] = baseline;
    }
    height += lines.back()->box.bottom();

    // By alignment, the anchor is the left edge, the centre or the right edge of the box; the
    // first baseline lies at anchor.y.
    double boxLeft = anchor.x;
    if (alignment == AlignCenter)
        boxLeft = anchor.x - boxWidth / 2.0;
    else if (alignment == AlignRight)
        boxLeft = anchor.x - boxWidth;
    const double firstAscent = -lines.front()->box.top();
    m_layout.box = QRectF(boxLeft, anchor.y - firstAscent, boxWidth, height);
    // The same box with the anchor at the origin.
    m_layout.relative = QRectF(boxLeft - anchor.x, -firstAscent, boxWidth, height);

    for (size_t i = 0; i < n; ++i) {
        const CCTextLine& line = *lines[i];
        // Each line is aligned within the width of the widest line; its runs then follow one
        // another from that x.
        double x = boxLeft;
        if (alignment == AlignCenter)
            x = boxLeft + (boxWidth - line.box.width()) / 2.0;
        else if (alignment == AlignRight)
            x = boxLeft + boxWidth - line.box.width();
        const double b = m_layout.baselines[i];
        line.origin = QPointF(x, b + line.box.top());
        for (const CCTextElementPtr& run : line.runs) {
            const CCTextElement::CMeasurement& m = run->Measure(q);
            run->origin = QPointF(x, b + m.box.top());
            x += m.box.width();
        }
    }
}

QRectF CCTextItem::TextBox() const
{
    Layout();
    return m_layout.box;
}

QRectF CCTextItem::RelativeBox() const
{
    Layout();
    return m_layout.relative;
}

std::vector<double> CCTextItem::Baselines() const
{
    Layout();
    return m_layout.baselines;
}

// ---- drawing ----------------------------------------------------------------------

QBrush CCTextItem::MakeBrush(const CCColorSpec& color) const
{
    // Only a linear gradient needs end points; other colour kinds are given empty points.
    if (color.kind != CCColorSpec::LinearGradient)
        return color.CreateLineBrush(QPointF(), QPointF());
    // The gradient spans the whole text: every line from one font size above
    // its baseline to 0.4 font sizes below, seen along the gradient direction
    // relative to the text's own rotation.
    const QPointF a = Anchor();
    // Angles are in hundredths of a degree; d is the gradient direction relative to the text's own
    // rotation. This reads m_layout and the line origins, so Layout must run first, as Draw
    // ensures.
    const double d = (static_cast<double>(color.angle) - rotation) / 100.0;
    bool first = true;
    QPointF minCorner, maxCorner;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CCTextLine& line = *lines[i];
        const double size = line.LargestPixelSize();
        const double b = m_layout.baselines[i];
        const QRectF quad(QPointF(line.origin.x(), b - size),
                          QPointF(line.origin.x() + line.box.width(), b + 0.4 * size));
        const QPointF corners[4] = {quad.topLeft(), quad.topRight(), quad.bottomRight(),
                                    quad.bottomLeft()};
        for (const QPointF& c : corners) {
            // Turning by -d lays the gradient axis along x; the leftmost and rightmost corners
            // give the extent along the gradient.
            const QPointF r = CCGeometry::RotatePoint(c, a, -d);
            if (first || r.x() < minCorner.x())
                minCorner = r;
            if (first || r.x() > maxCorner.x())
                maxCorner = r;
            first = false;
        }
    }
    // Both ends are taken at the leftmost corner's y and turned back by d, so the brush runs along
    // the gradient direction.
    const QPointF start = CCGeometry::RotatePoint(minCorner, a, d);
    const QPointF end = CCGeometry::RotatePoint(QPointF(maxCorner.x(), minCorner.y()), a, d);
    return color.CreateLineBrush(start, end);
}

void CCTextItem::Draw(QPainter& g, const CCDrawContext&) const
{
    Layout();
    // save and restore keep the rotation, pen and hints from reaching the caller's painter.
    g.save();
    g.setRenderHint(QPainter::TextAntialiasing, true);
    // Shape antialiasing is on only at quality 1, the same quality for which fonts are made
    // unhinted and antialiased.
    g.setRenderHint(QPainter::Antialiasing, EffectiveQuality() == 1);
    // The rotation, in hundredths of a degree, turns about the anchor.
    if (rotation != 0.0f) {
        const QPointF a = Anchor();
        g.translate(a);
        g.rotate(rotation / 100.0);
        g.translate(-a);
    }
    // With no clip, every run counts as visible.
    const QRectF clip = g.hasClipping()
        ? g.clipBoundingRect()
        : QRectF(-1e12, -1e12, 2e12, 2e12);
    // A device that records what the glyphs stand for (the PDF export).
    CCGlyphTextSink* glyphSink = CCGlyphTextSink::Of(g);

    for (size_t i = 0; i < lines.size(); ++i) {
        const double baseline = m_layout.baselines[i];
        for (const CCTextElementPtr& run : lines[i]->runs) {
            if (run->IsEmpty())
                continue;
            const CCTextElement::CMeasurement& m = run->Measure(EffectiveQuality());
            // Runs with no layout, or with only placeholder boxes, draw nothing.
            if (!m.layout || m.boxesOnly)
                continue;
            const double px = run->style->PixelSize();
            // The run box is widened by one pixel size on each side, so glyphs that overhang it
            // are not culled.
            const QRectF area = QRectF(run->origin, m.box.size()).adjusted(-px, -px, px, px);
            if (!area.intersects(clip))
                continue;
            g.setPen(QPen(MakeBrush(run->style->color), 0.0));
            // The layout was shaped with its first cluster at drawOffset and its baseline at
            // layoutAscent. Shifting by both puts the first cluster at the run origin and the
            // baseline on the line's baseline.
            m.layout->draw(&g, QPointF(run->origin.x() - m.drawOffset, baseline - m.layoutAscent));
            if (glyphSink)
                run->ReportGlyphs(*glyphSink, EffectiveQuality());
        }
    }
    g.restore();
}

QRectF CCTextItem::GetBounds() const
{
    Layout();
    // Without rotation this is the text box. With rotation, each line box is turned and the
    // results joined, which is never larger than the turned box of all the lines.
    if (rotation == 0.0f)
        return m_layout.box;
    QRectF bounds;
    for (const CCTextLinePtr& line : lines) {
        const QRectF box(line->origin, line->box.size());
        bounds = bounds.united(RotatedAbout(box, Anchor(), rotation / 100.0));
    }
    return bounds;
}

bool CCTextItem::GetConnectionFrame(CCConnectionFrame& out) const
{
    Layout();
    // The box is unrotated; the pivot and angle let the caller apply the rotation.
    out.rect = m_layout.box;
    out.pivot = Anchor();
    out.degrees = rotation / 100.0;
    return true;
}

QRectF CCTextItem::GetRedrawRect(const CCHandleContext& view,
                                 const std::shared_ptr<CHitTestResultItem>&) const
{
    Layout();
    // Zoom is in percent, and a non-positive value counts as 100. The screen-pixel margins are
    // divided by the zoom to become canvas units.
    const double zoom = view.zoom > 0.0 ? view.zoom / 100.0 : 1.0;
    // The frame in the middle of the border band (1 px pens), the caret and
    // the selection highlight.
    const double margin = (kBorderBand + 1.0 + CDrawResources::Get().caretWidth) / zoom + 1.0;
    QRectF rect = m_layout.box.adjusted(-margin, -margin, margin, margin);
    for (const CCTextLinePtr& line : lines) {
        for (const CCTextElementPtr& run : line->runs) {
            const double px = run->style->PixelSize();
            const QRectF box(run->origin, run->Measure(EffectiveQuality()).box.size());
            // Runs are widened by their pixel size, matching the area Draw tests against the clip.
            rect = rect.united(box.adjusted(-px, -px, px, px));
        }
    }
    return RotatedAbout(rect, Anchor(), rotation / 100.0);
}

// ---- geometry ---------------------------------------------------------------------

void CCTextItem::MoveBy(double dx, double dy)
{
    // The anchor is stored as float, so positions are rounded to float precision.
    anchor.x = static_cast<float>(anchor.x + dx);
    anchor.y = static_cast<float>(anchor.y + dy);
}

QPointF CCTextItem::GetPosition() const { return Anchor(); }

void CCTextItem::SetPosition(const QPointF& p)
{
    anchor.x = static_cast<float>(p.x());
    anchor.y = static_cast<float>(p.y());
}

QPointF CCTextItem::GetCenter() const
{
    return CCGeometry::RotatePoint(TextBox().center(), Anchor(), rotation / 100.0);
}

bool CCTextItem::GetRotation(float& out) const
{
    out = rotation;
    return true;
}

void CCTextItem::RotateAbout(const QPointF& pivot, float angle)
{
    // The anchor turns about the pivot, and the item's angle grows by the same amount.
    SetPosition(CCGeometry::RotatePoint(Anchor(), pivot, angle / 100.0));
    rotation = CCGeometry::AddRotation(rotation, angle);
    for (const CCTextLinePtr& line : lines) {
        for (const CCTextElementPtr& run : line->runs) {
            // Gradient angles turn with the item, so the fills keep their direction relative to
            // the text.
            if (run->style->color.kind == CCColorSpec::LinearGradient)
                run->style->color.angle = CCGeometry::AddRotation(run->style->color.angle, angle);
        }
    }
}

void CCTextItem::ScaleAbout(const QPointF& pivot, double f)
{
    // Scales the anchor's distance from the pivot and every font size by f; line spacing, being a
    // percentage, follows the fonts. Example: f = 2 turns 2000 (20 px) into 4000.
    anchor.x = static_cast<float>((anchor.x - pivot.x()) * f + pivot.x());
    anchor.y = static_cast<float>((anchor.y - pivot.y()) * f + pivot.y());
    for (const CCTextLinePtr& line : lines) {
        for (const CCTextElementPtr& run : line->runs)
            run->style->fontSize = static_cast<float>(run->style->fontSize * f);
    }
}

int CCTextItem::GetPlacementCursorIndex() const { return CCCursor::PlaceText; }

// ---- placement ---------------------------------------------------------------------

std::shared_ptr<CAllocationModeData> CCTextItem::BeginPlacement(const QPointF& p)
{
    // The anchor follows the grid-snapped pointer for the whole placement.
    SetPosition(CGridSettings::Application().SnapPoint(p));
    auto data = std::make_shared<CAllocationModeData>();
    data->statusText = QString::fromUtf8("ドラッグ中  Alt:グリッド");
    return data;
}

bool CCTextItem::WouldPlacementChange(const std::shared_ptr<CAllocationModeData>&,
                                      const QPointF& p, int) const
{
    const QPointF s = CGridSettings::Application().SnapPoint(p);
    // Compared in float, as the anchor is stored: a snapped point that rounds to the current
    // anchor is no change.
    return static_cast<float>(s.x()) != anchor.x || static_cast<float>(s.y()) != anchor.y;
}

std::shared_ptr<COnDragResultItem> CCTextItem::TrackPlacement(
    const std::shared_ptr<CAllocationModeData>&, const QPointF& p, int)
{
    SetPosition(CGridSettings::Application().SnapPoint(p));
    return COnDragResultItem::Repaint();
}

// The anchor stays where the last pointer move put it.
void CCTextItem::EndPlacement(const std::shared_ptr<CAllocationModeData>&) {}

// ---- property updates -----------------------------------------------------------

bool CCTextItem::WillApplyPropertyUpdate(const CIPUP& update, bool wholeItem)
{
    const auto* u = KindCast<CIPUP_TextItem>(&update);
    if (!u)
        return false;
    // Positions are clamped first, so caret.line below indexes an existing line.
    ClampPositions();
    if (u->fieldMask & CIPUP_TextItem::RunBits) {
        if (wholeItem && editing) {
            // The text is selected as a whole and shows no caret: a style
            // held for a caret nobody sees would reach nothing until the
            // next typing. Its editing state ends, so this change and the
            // next ones go to all of its text.
            LeaveEditing();
        }
        // Applied at once to all the text when the update targets the whole item or the item is
        // not being edited.
        if (wholeItem || u->wholeItem || !editing)
            return true;
        // Selected characters take the style directly.
        if (SelectionHasCharacters())
            return true;
        // On a blank line with no selection, the line's single run takes the style, which typing
        // there then uses.
        if (!HasSelection() && lines[static_cast<size_t>(caret.line)]->IsBlank())
            return true;
        // Held for the next typed text; a caret move drops it.
        pendingStyle.push_back(std::make_shared<CIPUP_TextItem>(*u));
    }
    // A held run style alone returns false, since nothing changes until text is typed.
    return (u->fieldMask & CIPUP_TextItem::ItemBits) != 0;
}

std::shared_ptr<CUpdatePropertyResult> CCTextItem::ApplyPropertyUpdate(const CIPUP& update)
{
    const auto* textUpdate = KindCast<CIPUP_TextItem>(&update);
    if (!textUpdate)
        return nullptr;
    const CIPUP_TextItem& u = *textUpdate;
    ClampPositions();
    if (u.fieldMask & CIPUP_TextItem::RunBits)
        ApplyRunUpdate(u, u.wholeItem);
    if (u.fieldMask & CIPUP_TextItem::ItemBits)
        ApplyItemUpdate(u);
    // Any update forgets the remembered caret column, because widths may have changed.
    preferredCaretX = -1.0f;
    return std::make_shared<CUpdatePropertyResult>();
}

void CCTextItem::ApplyRunUpdate(const CIPUP_TextItem& u, bool wholeItem)
{
    if (wholeItem || !editing) {
        // With the whole text targeted, every run is updated and then each line is normalized.
        for (const CCTextLinePtr& line : lines) {
            for (const CCTextElementPtr& run : line->runs)
                run->style->ApplyUpdate(u);
            line->Normalize();
        }
        return;
    }
    if (!HasSelection()) {
        CCTextLine& line = *lines[static_cast<size_t>(caret.line)];
        if (line.IsBlank())
            line.runs.front()->style->ApplyUpdate(u);
        return;
    }
    const CCTextPosition s = SelectionStart();
    const CCTextPosition e = SelectionEnd();
    // Each selected line is split at both selection ends, and the runs from first up to last then
    // take the update.
    for (int l = s.line; l <= e.line; ++l) {
        CCTextLine& line = *lines[static_cast<size_t>(l)];
        const int from = l == s.line ? s.ch : 0;
        const int to = l == e.line ? e.ch : line.Length();
        const int first = line.SplitAt(from);
        const int last = line.SplitAt(to);
        for (int r = first; r < last; ++r)
            line.runs[static_cast<size_t>(r)]->style->ApplyUpdate(u);
        line.Normalize();
    }
}

void CCTextItem::ApplyItemUpdate(const CIPUP_TextItem& u)
{
    const int mask = u.fieldMask;
    // Quality is applied before the box is measured, so the old box already uses the new quality.
    if (mask & CIPUP_TextItem::Quality)
        quality = u.quality;
    // The box keeps its horizontal place: lay out with the old alignment and
    // spacing, then put the anchor on the matching edge of that box.
    const QRectF box = TextBox();
    if (mask & CIPUP_TextItem::Alignment)
        alignment = u.alignment;
    if (mask & CIPUP_TextItem::LineSpacing)
        lineSpacing = ClampSpacing(u.lineSpacing);
    if (mask & CIPUP_TextItem::LineSpacingFactor)
        lineSpacing = ClampSpacing(static_cast<double>(lineSpacing) * u.lineSpacingFactor);

    // Example: a right-aligned box spanning x 100 to 160, switched to centre, puts the anchor at
    // 130, so the text stays where it was.
    double x = box.left();
    if (alignment == AlignCenter)
        x = box.left() + box.width() / 2.0;
    else if (alignment == AlignRight)
        x = box.left() + box.width();
    QPointF moved(x, anchor.y);
    // x was taken in unrotated coordinates; turning it about the current anchor brings it into
    // canvas coordinates.
    if (rotation != 0.0f)
        moved = CCGeometry::RotatePoint(moved, Anchor(), rotation / 100.0);
    SetPosition(moved);
}

void CCTextItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    out.Key("lines");
    out.BeginArray();
    // Each line goes out first as one plain string; the per-run detail follows under "runs".
    for (const CCTextLinePtr& line : lines)
        out.Value(line->GetText());
    out.EndArray();
    out.Member("anchorX", anchor.x);
    out.Member("anchorY", anchor.y);
    out.Member("rotation", rotation);
    out.Member("alignment", alignment);
    out.Member("lineSpacing", lineSpacing);
    out.Member("quality", quality);
    // The runs of each line with their stored styles; an empty line's one
    // run carries the style text typed there gets.
    out.Key("runs");
    out.BeginArray();
    for (const CCTextLinePtr& line : lines) {
        out.BeginArray();
        for (const CCTextElementPtr& run : line->runs) {
            out.BeginObject();
            out.Member("text", run->GetText());
            run->style->DescribeInfo(out);
            out.EndObject();
        }
        out.EndArray();
    }
    out.EndArray();
}
