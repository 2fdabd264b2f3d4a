/*
 * Keeps the ends of open lines attached to the items they are glued to, and turns glue into and
 * out of item indices for storage. For each line Plan resolves the glue of both ends against a
 * CTargets lookup, drops glue that names nothing usable, and works out where each end belongs.
 * Differs then says whether the line must change, and Carry writes the plan into it. FollowAll
 * runs that path over a whole list, cloning lines the caller does not already own before it
 * changes them. Collect and Apply turn glue into stored index entries and back; Apply finishes by
 * placing every end.
 */
#include "CCGlueLinks.h"

#include "items/CCItemList.h"
#include "lines/CCConnectorItem.h"
#include "lines/CCLineItemBase.h"

#include <QHash>
#include <QPainterPathStroker>
#include <QSet>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

// ---- ownership ------------------------------------------------------------------------

void CCEditOwnership::Add(const std::shared_ptr<CCItem>& item)
{
    // Only the first Add of an object keeps a shared pointer, so each item is held once and the
    // raw pointers in m_owned stay valid until Clear.
    if (item && m_owned.insert(item.get()).second)
        m_held.push_back(item);
}

void CCEditOwnership::Clear()
{
    m_owned.clear();
    m_held.clear();
}

namespace CCGlueLinks {

namespace {

// Items by identity, for the few identities the glue of a drawing names.
class CTargets
{
public:
    // Only the identities `lines` are glued to are looked up.
    CTargets(const CCItemList& data, const std::vector<const CCLineItemBase*>& lines)
    {
        // Every glued identity first goes in with a null item, so Find gives null for an identity
        // that no item of the list carries.
        for (const CCLineItemBase* line : lines) {
            for (bool atEnd : {false, true}) {
                const CCGlue glue = line->GetGlue(atEnd);
                if (glue.IsGlued())
                    m_items.insert(glue.item, nullptr);
            }
        }
        // With no glue at all, the item list is not scanned.
        if (m_items.isEmpty())
            return;
        for (const std::shared_ptr<CCItem>& item : data.items) {
            const auto found = m_items.find(item->ItemId());
            // If two items share an identity, the later one in the list wins.
            if (found != m_items.end())
                *found = item.get();
        }
    }

    const CCItem* Find(quint64 id) const { return m_items.value(id, nullptr); }

private:
    QHash<quint64, const CCItem*> m_items;
};

// An open line of at least two points: the only lines with ends.
const CCLineItemBase* AsLineWithEnds(const CCItem& item)
{
    const auto* line = KindCast<CCLineItemBase>(&item);
    // Closed lines and lines of fewer than two points yield null, so they are never placed,
    // checked or collected.
    return line && !line->IsClosed() && line->points.size() >= 2 ? line : nullptr;
}

bool NeedsPlacing(const CCLineItemBase& line)
{
    // Connectors are checked even with no glue, since Differs compares their route with the route
    // their two ends call for.
    return line.HasGlue() || IsKind<CCConnectorItem>(line);
}

// One end as it should be.
struct CEndPlan
{
    CCGlue glue;                 // free when the stored glue was dropped
    bool dropped = false;        // the line's glue names nothing usable
    QPointF position;            // where the end goes
    CElbowEnd elbow;             // the end as a connector's route sees it
};

struct CLinePlan
{
    std::array<CEndPlan, 2> ends;   // start, end
};

struct CGlued
{
    const CCItem* target = nullptr;
    CCConnectionFrame frame;
};

std::optional<CGlued> Resolve(const CTargets& targets, const CCLineItemBase& line, const CCGlue& glue)
{
    // Glue is unusable when it is free, names an invalid point, names no item in the list, names
    // the line itself, or names an item without a connection frame.
    if (!glue.IsGlued() || !CCConnectionPoint::IsValid(glue.point))
        return std::nullopt;
    const CCItem* target = targets.Find(glue.item);
    CGlued glued;
    if (!target || target == &line || !target->GetConnectionFrame(glued.frame))
        return std::nullopt;
    glued.target = target;
    return glued;
}

// A point far outside the frame in direction `direction` from its centre.
QPointF FarOut(const CCConnectionFrame& frame, const QPointF& direction)
{
    // The reach is tied to the frame's size. A 10 by 4 frame gives a reach of 29 from the centre,
    // far beyond its half diagonal of about 5.4.
    const double reach = 2.0 * (std::abs(frame.rect.width()) + std::abs(frame.rect.height())) + 1.0;
    return frame.Centre() + reach * direction;
}

// The side (left, top, right, bottom) of `frame` whose outward direction
// leads most towards `toward`.
int SideToward(const CCConnectionFrame& frame, const QPointF& toward)
{
    const QPointF d = toward - frame.Centre();
    int best = CCConnectionPoint::Right;
    double bestDot = -std::numeric_limits<double>::infinity();
    for (int side : {CCConnectionPoint::Right, CCConnectionPoint::Bottom, CCConnectionPoint::Left,
                     CCConnectionPoint::Top}) {
        const double dot = QPointF::dotProduct(frame.AxisNormal(side, toward), d);
        // The 1e-9 margin settles a tie for the side met first in the order Right, Bottom, Left,
        // Top.
        if (dot > bestDot + 1e-9) {
            bestDot = dot;
            best = side;
        }
    }
    return best;
}

CLinePlan Plan(const CTargets& targets, const CCLineItemBase& line)
{
    CLinePlan plan;
    const size_t n = line.points.size();
    std::array<std::optional<CGlued>, 2> glued;
    // What each end aims at from afar: its fixed point, its item's centre
    // (outline glue), or the free end itself.
    std::array<QPointF, 2> anchor;
    // The first pass must cover both ends before any placing starts, because each end is aimed at
    // the other end's anchor.
    for (int e = 0; e < 2; ++e) {
        const bool atEnd = e == 1;
        CEndPlan& end = plan.ends[size_t(e)];
        end.glue = line.GetGlue(atEnd);
        end.position = (atEnd ? line.points.back() : line.points.front()).Pos();
        glued[size_t(e)] = Resolve(targets, line, end.glue);
        // Glue that cannot be resolved is freed here and marked dropped, so Differs and Carry
        // clear it from the line.
        if (end.glue.IsGlued() && !glued[size_t(e)]) {
            end.glue = CCGlue();
            end.dropped = true;
        }
        if (!glued[size_t(e)])
            anchor[size_t(e)] = end.position;
        else if (end.glue.point == CCConnectionPoint::Outline)
            anchor[size_t(e)] = glued[size_t(e)]->frame.Centre();
        else
            anchor[size_t(e)] = glued[size_t(e)]->frame.Point(end.glue.point);
    }

    const bool connector = IsKind<CCConnectorItem>(line);
    for (int e = 0; e < 2; ++e) {
        CEndPlan& end = plan.ends[size_t(e)];
        const QPointF other = anchor[size_t(1 - e)];
        if (!glued[size_t(e)]) {
            // A free end keeps its position and gives the route no direction and no bounds.
            end.elbow = CElbowEnd{end.position, QPointF(), QRectF()};
            continue;
        }
        const CGlued& g = *glued[size_t(e)];
        const qint32 point = end.glue.point;
        if (connector) {
            QPointF direction;
            if (point == CCConnectionPoint::Outline) {
                // Outline glue on a connector leaves through the side that faces the other end.
                // The end lies where the outline meets the line from the centre to a far point in
                // that side's direction.
                direction = g.frame.AxisNormal(SideToward(g.frame, other), other);
                end.position = CCConnectionGeometry::OutlineCrossing(g.target->GetConnectionOutline(),
                                                                     g.frame.Centre(), FarOut(g.frame, direction));
            } else {
                direction = g.frame.AxisNormal(point, other);
                end.position = g.frame.Point(point);
            }
            end.elbow = CElbowEnd{end.position, direction, g.target->GetBounds()};
            continue;
        }
        // A line reaches its glued end from its neighbouring point; a single
        // segment from the other end's anchor.
        const QPointF neighbour = n == 2 ? other : line.points[e == 1 ? n - 2 : 1].Pos();
        GluePoint(*g.target, point, neighbour, end.position);
    }
    return plan;
}

QPointF ToFloatPoint(const QPointF& p)
{
    // Points are stored as floats, so planned positions are compared at float precision. Otherwise
    // a double that cannot be stored would always count as a change.
    return QPointF(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

bool Differs(const CCLineItemBase& line, const CLinePlan& plan)
{
    for (int e = 0; e < 2; ++e) {
        const CEndPlan& end = plan.ends[size_t(e)];
        if (end.dropped)
            return true;
        const LinePoint& p = e == 1 ? line.points.back() : line.points.front();
        if (end.glue.IsGlued() && p.Pos() != ToFloatPoint(end.position))
            return true;
    }
    // A connector returns early here, so glue on its inner points is not checked, but Carry still
    // drops it.
    if (const auto* connector = KindCast<CCConnectorItem>(&line))
        return !connector->IsRoutedBetween(plan.ends[0].elbow, plan.ends[1].elbow);
    for (size_t i = 1; i + 1 < line.points.size(); ++i) {
        if (line.points[i].glue.IsGlued())
            return true;
    }
    return false;
}

bool Carry(CCLineItemBase& line, const CLinePlan& plan)
{
    // Glue on inner points is always removed; only the two ends may carry glue.
    bool changed = line.DropInnerGlue();
    for (int e = 0; e < 2; ++e) {
        const CEndPlan& end = plan.ends[size_t(e)];
        LinePoint& p = e == 1 ? line.points.back() : line.points.front();
        if (end.dropped) {
            p.glue = CCGlue();
            changed = true;
        }
        if (!end.glue.IsGlued())
            continue;
        const QPointF q = ToFloatPoint(end.position);
        if (p.Pos() != q) {
            p.x = static_cast<float>(q.x());
            p.y = static_cast<float>(q.y());
            changed = true;
        }
    }
    if (auto* connector = KindCast<CCConnectorItem>(&line))
        changed = connector->Reroute(plan.ends[0].elbow, plan.ends[1].elbow) || changed;
    return changed;
}

} // namespace

bool GluePoint(const CCItem& target, qint32 point, const QPointF& neighbour, QPointF& out)
{
    CCConnectionFrame frame;
    // On failure `out` is left untouched.
    if (!CCConnectionPoint::IsValid(point) || !target.GetConnectionFrame(frame))
        return false;
    // Outline glue lies where the outline meets the line from the frame's centre towards the
    // neighbour; any other point is the frame's fixed point.
    out = point == CCConnectionPoint::Outline
              ? CCConnectionGeometry::OutlineCrossing(target.GetConnectionOutline(), frame.Centre(), neighbour)
              : frame.Point(point);
    return true;
}

std::optional<CConnectionTarget> FindConnection(const CCItemList& data, const QPointF& p, double tolerance,
                                                const CCItem* exclude)
{
    // A negative tolerance is treated as zero.
    const double t = std::max(0.0, tolerance);
    // Items are searched from the top of the z-order down. The first item with a connection frame
    // whose bounds, grown by t, contain p is returned, even when no point and no part of its
    // outline lies close enough; its glue then stays free.
    for (size_t i = data.items.size(); i-- > 0;) {
        const CCItem& item = *data.items[i];
        if (&item == exclude || !item.GetBounds().adjusted(-t, -t, t, t).contains(p))
            continue;
        CConnectionTarget target;
        if (!item.GetConnectionFrame(target.frame))
            continue;
        target.index = static_cast<int>(i);
        double best = t;
        for (int point = CCConnectionPoint::First; point <= CCConnectionPoint::Last; ++point) {
            const QPointF d = target.frame.Point(point) - p;
            const double distance = std::hypot(d.x(), d.y());
            // Because of `<=`, a later point at the same distance replaces an earlier one.
            if (distance <= best) {
                best = distance;
                target.glue = CCGlue{item.ItemId(), point};
            }
        }
        if (!target.glue) {
            QPainterPathStroker band;
            // A stroke of width 2t takes in everything within t of the outline on either side.
            band.setWidth(2.0 * t);
            if (band.createStroke(item.GetConnectionOutline()).contains(p))
                target.glue = CCGlue{item.ItemId(), CCConnectionPoint::Outline};
        }
        return target;
    }
    return std::nullopt;
}

bool PlaceEnds(const CCItemList& data, CCLineItemBase& line)
{
    if (!AsLineWithEnds(line))
        return false;
    // Only this line's own glue is looked up, so no other line is placed.
    const CTargets targets(data, {&line});
    return Carry(line, Plan(targets, line));
}

std::vector<std::shared_ptr<CCItem>> FollowAll(CCItemList& data, CCEditOwnership* owned,
                                               const std::function<void(const std::shared_ptr<CCItem>&)>& changing)
{
    std::vector<size_t> candidates;
    std::vector<const CCLineItemBase*> lines;
    for (size_t i = 0; i < data.items.size(); ++i) {
        const CCLineItemBase* line = AsLineWithEnds(*data.items[i]);
        if (line && NeedsPlacing(*line)) {
            candidates.push_back(i);
            lines.push_back(line);
        }
    }
    std::vector<std::shared_ptr<CCItem>> changes;
    if (candidates.empty())
        return changes;
    const CTargets targets(data, lines);
    for (size_t k = 0; k < candidates.size(); ++k) {
        const CLinePlan plan = Plan(targets, *lines[k]);
        if (!Differs(*lines[k], plan))
            continue;
        std::shared_ptr<CCItem>& slot = data.items[candidates[k]];
        // `changing` receives the slot before any clone, so it sees the item still in the list.
        if (changing)
            changing(slot);
        // A line that is not owned yet is cloned and the clone is owned, so snapshots that share
        // the old item never see the change. With no ownership the line is changed in place.
        if (owned && !owned->Owns(*slot)) {
            slot = slot->Clone();
            owned->Add(slot);
        }
        Carry(static_cast<CCLineItemBase&>(*slot), plan);
        changes.push_back(slot);
    }
    return changes;
}

void DetachFromUnselected(CCItemList& data)
{
    // The identities are gathered first so that glue between two selected items is kept whatever
    // their selection order.
    QSet<quint64> selected;
    for (int index : data.selection) {
        if (index >= 0 && index < static_cast<int>(data.items.size()))
            selected.insert(data.items[size_t(index)]->ItemId());
    }
    for (int index : data.selection) {
        if (index < 0 || index >= static_cast<int>(data.items.size()))
            continue;
        auto* line = KindCast<CCLineItemBase>(data.items[size_t(index)].get());
        if (!line)
            continue;
        for (bool atEnd : {false, true}) {
            const CCGlue glue = line->GetGlue(atEnd);
            // Lines are changed in place here, without cloning.
            if (glue.IsGlued() && !selected.contains(glue.item))
                line->SetGlue(atEnd, CCGlue());
        }
    }
}

namespace {

// Renames the glue of the lines in `items` through `rename`; glue naming an
// identity it lacks comes free unless `keepOutside`.
void RenameGlue(const std::vector<std::shared_ptr<CCItem>>& items, const QHash<quint64, quint64>& rename,
                bool keepOutside)
{
    for (const std::shared_ptr<CCItem>& item : items) {
        auto* line = KindCast<CCLineItemBase>(item.get());
        if (!line)
            continue;
        for (bool atEnd : {false, true}) {
            CCGlue glue = line->GetGlue(atEnd);
            if (!glue.IsGlued())
                continue;
            const auto found = rename.find(glue.item);
            // Glue to an identity inside `rename` follows it, so glue among the items stays within
            // the set.
            if (found != rename.end())
                glue.item = *found;
            else if (!keepOutside)
                glue = CCGlue();
            line->SetGlue(atEnd, glue);
        }
    }
}

} // namespace

void RemapCopies(const std::vector<std::shared_ptr<CCItem>>& originals,
                 const std::vector<std::shared_ptr<CCItem>>& copies, bool keepOutside)
{
    QHash<quint64, quint64> copyOf;
    // Originals and copies are paired by position, up to the shorter list.
    for (size_t i = 0; i < originals.size() && i < copies.size(); ++i)
        copyOf.insert(originals[i]->ItemId(), copies[i]->ItemId());
    RenameGlue(copies, copyOf, keepOutside);
}

void SwapIdentities(const std::vector<std::shared_ptr<CCItem>>& a, const std::vector<std::shared_ptr<CCItem>>& b)
{
    QHash<quint64, quint64> swap;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        swap.insert(a[i]->ItemId(), b[i]->ItemId());
        swap.insert(b[i]->ItemId(), a[i]->ItemId());
    }
    // Only the lines in `a` and `b` are renamed; glue held by other items still names the
    // identities as they were before the swap.
    for (size_t i = 0; i < n; ++i)
        CCItem::SwapItemIds(*a[i], *b[i]);
    RenameGlue(a, swap, true);
    RenameGlue(b, swap, true);
}

std::vector<CStoredGlue> Collect(const CCItemList& data)
{
    std::vector<CStoredGlue> entries;
    QHash<quint64, qint32> indexOf;
    bool any = false;
    for (const std::shared_ptr<CCItem>& item : data.items) {
        const CCLineItemBase* line = AsLineWithEnds(*item);
        any = any || (line && line->HasGlue());
    }
    // Most drawings have no glue, so the index table is built only when some line with ends
    // carries glue.
    if (!any)
        return entries;
    for (size_t i = 0; i < data.items.size(); ++i)
        indexOf.insert(data.items[i]->ItemId(), static_cast<qint32>(i));
    for (size_t i = 0; i < data.items.size(); ++i) {
        const CCLineItemBase* line = AsLineWithEnds(*data.items[i]);
        if (!line)
            continue;
        for (bool atEnd : {false, true}) {
            const CCGlue glue = line->GetGlue(atEnd);
            const auto found = indexOf.find(glue.item);
            // Glue to an identity that no item carries, or to the line itself, is not stored.
            if (!glue.IsGlued() || found == indexOf.end() || *found == static_cast<qint32>(i))
                continue;
            entries.push_back(CStoredGlue{static_cast<qint32>(i), atEnd, *found, glue.point});
        }
    }
    return entries;
}

void Apply(CCItemList& data, const std::vector<CStoredGlue>& entries)
{
    const qint32 count = static_cast<qint32>(data.items.size());
    for (const CStoredGlue& entry : entries) {
        // Entries with out-of-range indices, a line glued to itself or an invalid point are
        // skipped.
        if (entry.line < 0 || entry.line >= count || entry.item < 0 || entry.item >= count
            || entry.line == entry.item || !CCConnectionPoint::IsValid(entry.point))
            continue;
        auto* line = KindCast<CCLineItemBase>(data.items[size_t(entry.line)].get());
        const CCItem& target = *data.items[size_t(entry.item)];
        CCConnectionFrame frame;
        // An end that is already glued keeps its glue, so for each end the first entry wins.
        if (!line || !AsLineWithEnds(*line) || line->GetGlue(entry.atEnd).IsGlued()
            || !target.GetConnectionFrame(frame))
            continue;
        line->SetGlue(entry.atEnd, CCGlue{target.ItemId(), entry.point});
    }
    // With no ownership, FollowAll moves the newly glued ends onto their points in place.
    FollowAll(data, nullptr);
}

} // namespace CCGlueLinks
