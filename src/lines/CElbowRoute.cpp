#include "CElbowRoute.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The route is the cheapest path through a small grid. Its lines are the
// x and y coordinates where a good route can run or turn: the two end points,
// each item's bounds pushed out by the margin, and the middle of the gap
// between the two items on each axis (where the items leave a gap, the pushed
// out bounds inside it are left out: the middle serves every route through the
// gap and keeps it centred). A search over (grid node, heading) states then
// ranks paths by bends first, then by length, a length run within the margin
// of an item counting double (so the route keeps clear where it can, but
// never takes an extra bend for it). A route never turns round on itself, and segments
// crossing an item's interior are barred, except the stub of an end running
// out of its own item along the direction it leaves by. When that finds
// nothing (the items overlap, an end lies inside the other item) a second
// search lets segments cross items, ranking paths by bends, then by how much
// of the items they cross.
//
// At most 11 lines per axis (usually 5 to 7), so at most 484 states, held on
// the stack: the search is small enough to run for every connector on every
// drag frame (a few microseconds).

namespace {

// Headings; a bit set of them is an unsigned with bit h for heading h.
enum Heading : int { kEast = 0, kWest = 1, kSouth = 2, kNorth = 3 };
constexpr int kHeadings = 4;
constexpr unsigned kAllHeadings = 0xF;
constexpr int Opposite(int h) { return h ^ 1; }

// How much running within the margin of an item costs, per px, on top of the
// length: a route takes up to this much extra length to stay clear.
constexpr double kMarginWeight = 1.0;
// An end glued with no direction leaves by both sides near a corner: the
// point's offset from the centre, scaled to the item's half size, is within
// this ratio on both axes.
constexpr double kCornerRatio = 0.9;
// The shortest stub an end gets when the margin leaves none.
constexpr double kMinStub = 1.0;

// A closed axis-aligned box.
struct Box {
    double l = 0, t = 0, r = 0, b = 0;
    bool operator==(const Box&) const = default;
};

Box Expanded(const Box& box, double m) { return {box.l - m, box.t - m, box.r + m, box.b + m}; }

// One end as the search sees it.
struct End {
    QPointF p;
    // The headings the route may leave along (start) or arrive against (end).
    unsigned out = kAllHeadings;
    // The glued item's bounds, or the point itself for a free end.
    Box body;
    // The body is an item the route must not cross.
    bool solid = false;
    // The route keeps the margin clear of the body (glued or directed ends).
    bool zoned = false;
};

int SnapHeading(const QPointF& d)
{
    const double ax = std::abs(d.x()), ay = std::abs(d.y());
    if (ax >= ay && ax > 0)
        return d.x() > 0 ? kEast : kWest;
    if (ay > 0)
        return d.y() > 0 ? kSouth : kNorth;
    return -1;
}

// The sides a point on or in `body` faces, seen from the body's centre.
unsigned FacingHeadings(const Box& body, const QPointF& p)
{
    const double hw = (body.r - body.l) / 2, hh = (body.b - body.t) / 2;
    const double nx = hw > 0 ? (p.x() - (body.l + hw)) / hw : 0.0;
    const double ny = hh > 0 ? (p.y() - (body.t + hh)) / hh : 0.0;
    const double ax = std::abs(nx), ay = std::abs(ny), top = std::max(ax, ay);
    if (top < 1e-9)
        return kAllHeadings;
    unsigned out = 0;
    if (ax >= kCornerRatio * top)
        out |= 1u << (nx > 0 ? kEast : kWest);
    if (ay >= kCornerRatio * top)
        out |= 1u << (ny > 0 ? kSouth : kNorth);
    return out;
}

End MakeEnd(const CElbowEnd& e)
{
    End end;
    end.p = e.point;
    const int heading = SnapHeading(e.direction);
    if (!e.obstacle.isNull()) {
        const QRectF r = e.obstacle.normalized();
        end.body = {r.left(), r.top(), r.right(), r.bottom()};
        end.solid = true;
        end.zoned = true;
        end.out = heading >= 0 ? 1u << heading : FacingHeadings(end.body, end.p);
    } else {
        end.body = {e.point.x(), e.point.y(), e.point.x(), e.point.y()};
        end.zoned = heading >= 0;
        end.out = heading >= 0 ? 1u << heading : kAllHeadings;
    }
    return end;
}

// The sorted, distinct coordinates of one axis.
constexpr int kMaxLines = 12;
struct Lines {
    std::array<double, kMaxLines> v{};
    int n = 0;

    void Add(double x)
    {
        if (n < kMaxLines)
            v[n++] = x;
    }
    bool AnyBeyond(double x, bool upwards) const
    {
        for (int k = 0; k < n; ++k)
            if (upwards ? v[k] > x : v[k] < x)
                return true;
        return false;
    }
    void Finish()
    {
        std::sort(v.begin(), v.begin() + n);
        n = int(std::unique(v.begin(), v.begin() + n) - v.begin());
    }
    int IndexOf(double x) const { return int(std::lower_bound(v.begin(), v.begin() + n, x) - v.begin()); }
};

// Body extent and point of an end along one axis.
struct AxisEnd {
    double p, lo, hi;
    bool zoned;
    unsigned out;   // headings along this axis: bit 0 towards +, bit 1 towards -
};

AxisEnd OnAxis(const End& e, bool xAxis)
{
    const int plus = xAxis ? kEast : kSouth, minus = xAxis ? kWest : kNorth;
    return {xAxis ? e.p.x() : e.p.y(), xAxis ? e.body.l : e.body.t, xAxis ? e.body.r : e.body.b,
            e.zoned, ((e.out >> plus) & 1u) | (((e.out >> minus) & 1u) << 1)};
}

void CollectLines(Lines& lines, const AxisEnd& a, const AxisEnd& b, double m)
{
    lines.Add(a.p);
    lines.Add(b.p);
    double gapLo = 0, gapHi = 0;
    bool gap = false;
    if (a.hi < b.lo) {
        gap = true;
        gapLo = a.hi;
        gapHi = b.lo;
    } else if (b.hi < a.lo) {
        gap = true;
        gapLo = b.hi;
        gapHi = a.lo;
    }
    if (gap)
        lines.Add((gapLo + gapHi) / 2);
    const auto addOutside = [&](double v) {
        if (!(gap && gapLo < v && v < gapHi))
            lines.Add(v);
    };
    for (const AxisEnd* e : {&a, &b}) {
        if (e->zoned) {
            addOutside(e->lo - m);
            addOutside(e->hi + m);
        }
    }
    // Every end gets a line to turn on beyond it, whatever the margin.
    const double stub = std::max(m, kMinStub);
    for (const AxisEnd* e : {&a, &b}) {
        if (!e->zoned)
            continue;
        if ((e->out & 1u) && !lines.AnyBeyond(e->p, true))
            lines.Add(e->p + stub);
        if ((e->out & 2u) && !lines.AnyBeyond(e->p, false))
            lines.Add(e->p - stub);
    }
    lines.Finish();
}

// An item or margin area the route is kept out of, with the ends whose stubs
// may run through it (bit k for end k).
struct Area {
    Box box;
    unsigned owners = 0;
};

struct Areas {
    std::array<Area, 2> a;
    int n = 0;
    void Add(const Box& box, unsigned owner)
    {
        for (int k = 0; k < n; ++k) {
            if (a[k].box == box) {
                a[k].owners |= owner;
                return;
            }
        }
        a[n++] = {box, owner};
    }
};

// A grid edge: the segment from (x1, y1) to (x2, y2), x1 <= x2, y1 <= y2,
// either horizontal or vertical.
struct Segment {
    double x1, y1, x2, y2;
};

// The length of `s` inside the open interior of `box`.
double Inside(const Segment& s, const Box& box)
{
    if (s.y1 == s.y2) {
        if (!(box.t < s.y1 && s.y1 < box.b))
            return 0;
        return std::max(0.0, std::min(s.x2, box.r) - std::max(s.x1, box.l));
    }
    if (!(box.l < s.x1 && s.x1 < box.r))
        return 0;
    return std::max(0.0, std::min(s.y2, box.b) - std::max(s.y1, box.t));
}

// True when `s` lies on a ray from the end's point along one of its headings.
bool OnStub(const Segment& s, const End& e)
{
    const double px = e.p.x(), py = e.p.y();
    if (s.y1 == s.y2) {
        if (s.y1 != py)
            return false;
        return ((e.out >> kEast) & 1u && s.x1 >= px) || ((e.out >> kWest) & 1u && s.x2 <= px);
    }
    if (s.x1 != px)
        return false;
    return ((e.out >> kSouth) & 1u && s.y1 >= py) || ((e.out >> kNorth) & 1u && s.y2 <= py);
}

struct EdgeCost {
    double cross = 0;   // length inside items
    double soft = 0;    // length, plus the weighted length within margins
};

struct Cost {
    int bends = 0;
    double cross = 0;
    double soft = 0;
};

bool Less(const Cost& a, const Cost& b)
{
    if (a.bends != b.bends)
        return a.bends < b.bends;
    if (a.cross != b.cross)
        return a.cross < b.cross;
    return a.soft < b.soft;
}

class Grid
{
public:
    Grid(const std::array<End, 2>& ends, double m) : m_ends(ends)
    {
        CollectLines(m_xs, OnAxis(ends[0], true), OnAxis(ends[1], true), m);
        CollectLines(m_ys, OnAxis(ends[0], false), OnAxis(ends[1], false), m);
        Areas items, margins;
        for (unsigned k = 0; k < 2; ++k) {
            if (ends[k].solid)
                items.Add(ends[k].body, 1u << k);
            if (ends[k].zoned)
                margins.Add(Expanded(ends[k].body, m), 1u << k);
        }
        for (int j = 0; j < m_ys.n; ++j)
            for (int i = 0; i + 1 < m_xs.n; ++i)
                m_h[j * kMaxLines + i] =
                    Measure({m_xs.v[i], m_ys.v[j], m_xs.v[i + 1], m_ys.v[j]}, items, margins);
        for (int i = 0; i < m_xs.n; ++i)
            for (int j = 0; j + 1 < m_ys.n; ++j)
                m_v[i * kMaxLines + j] =
                    Measure({m_xs.v[i], m_ys.v[j], m_xs.v[i], m_ys.v[j + 1]}, items, margins);
    }

    // The cheapest path's points, or an empty answer when there is none.
    // `hard`: segments never cross an item.
    std::vector<QPointF> Search(bool hard) const;

private:
    int Node(const QPointF& p) const { return m_ys.IndexOf(p.y()) * kMaxLines + m_xs.IndexOf(p.x()); }
    QPointF Point(int node) const { return {m_xs.v[node % kMaxLines], m_ys.v[node / kMaxLines]}; }

    // The node one step from `node` along `h` and the edge's cost; -1 at the grid's border.
    int Step(int node, int h, const EdgeCost** cost) const
    {
        const int i = node % kMaxLines, j = node / kMaxLines;
        switch (h) {
        case kEast:
            if (i + 1 >= m_xs.n)
                return -1;
            *cost = &m_h[j * kMaxLines + i];
            return node + 1;
        case kWest:
            if (i == 0)
                return -1;
            *cost = &m_h[j * kMaxLines + i - 1];
            return node - 1;
        case kSouth:
            if (j + 1 >= m_ys.n)
                return -1;
            *cost = &m_v[i * kMaxLines + j];
            return node + kMaxLines;
        default:
            if (j == 0)
                return -1;
            *cost = &m_v[i * kMaxLines + j - 1];
            return node - kMaxLines;
        }
    }

    EdgeCost Measure(const Segment& s, const Areas& items, const Areas& margins) const
    {
        const auto exempt = [&](unsigned owners) {
            for (unsigned k = 0; k < 2; ++k)
                if ((owners >> k) & 1u && OnStub(s, m_ends[k]))
                    return true;
            return false;
        };
        EdgeCost c;
        for (int k = 0; k < items.n; ++k)
            if (!exempt(items.a[k].owners))
                c.cross += Inside(s, items.a[k].box);
        double within = 0;
        for (int k = 0; k < margins.n; ++k)
            if (!exempt(margins.a[k].owners))
                within += Inside(s, margins.a[k].box);
        c.soft = (s.x2 - s.x1) + (s.y2 - s.y1) + kMarginWeight * within;
        return c;
    }

    std::array<End, 2> m_ends;
    Lines m_xs, m_ys;
    // Horizontal edges by j * kMaxLines + i (from x[i] to x[i + 1]); vertical
    // ones by i * kMaxLines + j (from y[j] to y[j + 1]).
    std::array<EdgeCost, kMaxLines * kMaxLines> m_h{}, m_v{};
};

std::vector<QPointF> Grid::Search(bool hard) const
{
    constexpr int kStates = kMaxLines * kMaxLines * kHeadings;
    struct Entry {
        Cost cost;
        int state;
    };
    // Ties are broken by state index, so equal input gives equal routes.
    const auto later = [](const Entry& a, const Entry& b) {
        if (Less(a.cost, b.cost) || Less(b.cost, a.cost))
            return Less(b.cost, a.cost);
        return a.state > b.state;
    };

    std::array<Cost, kStates> best;
    std::array<int16_t, kStates> prev;   // -2: unreached, -1: first step from the start
    std::array<bool, kStates> done{};
    prev.fill(-2);
    std::vector<Entry> heap;
    heap.reserve(64);

    const int startNode = Node(m_ends[0].p), endNode = Node(m_ends[1].p);
    unsigned arrive = 0;
    for (int h = 0; h < kHeadings; ++h)
        if ((m_ends[1].out >> h) & 1u)
            arrive |= 1u << Opposite(h);

    const auto relax = [&](int node, int h, const Cost& cost, int from) {
        const int state = node * kHeadings + h;
        if (prev[state] != -2 && !Less(cost, best[state]))
            return;
        best[state] = cost;
        prev[state] = int16_t(from);
        heap.push_back({cost, state});
        std::push_heap(heap.begin(), heap.end(), later);
    };
    // Whether a step along `h` may enter `next`: never back into the start,
    // into the end only when arriving.
    const auto mayEnter = [&](int next, int h) {
        return next != startNode && (next != endNode || ((arrive >> h) & 1u));
    };

    for (int h = 0; h < kHeadings; ++h) {
        if (!((m_ends[0].out >> h) & 1u))
            continue;
        const EdgeCost* edge = nullptr;
        const int next = Step(startNode, h, &edge);
        if (next < 0 || !mayEnter(next, h) || (hard && edge->cross > 0))
            continue;
        relax(next, h, {0, edge->cross, edge->soft}, -1);
    }

    int found = -1;
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const Entry top = heap.back();
        heap.pop_back();
        if (done[top.state])
            continue;
        done[top.state] = true;
        const int node = top.state / kHeadings, h = top.state % kHeadings;
        if (node == endNode) {
            found = top.state;
            break;
        }
        for (int h2 = 0; h2 < kHeadings; ++h2) {
            if (h2 == Opposite(h))
                continue;
            const EdgeCost* edge = nullptr;
            const int next = Step(node, h2, &edge);
            if (next < 0 || !mayEnter(next, h2) || (hard && edge->cross > 0))
                continue;
            relax(next, h2,
                  {top.cost.bends + (h2 != h ? 1 : 0), top.cost.cross + edge->cross,
                   top.cost.soft + edge->soft},
                  top.state);
        }
    }
    if (found < 0)
        return {};

    // Back from the end: a point wherever the heading changes.
    std::vector<QPointF> reversed{m_ends[1].p};
    for (int s = found; prev[s] >= 0; s = prev[s])
        if (prev[s] % kHeadings != s % kHeadings)
            reversed.push_back(Point(prev[s] / kHeadings));
    reversed.push_back(m_ends[0].p);
    return {reversed.rbegin(), reversed.rend()};
}

bool Finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// Exactly equal (QPointF's == allows for rounding).
bool Same(const QPointF& a, const QPointF& b) { return a.x() == b.x() && a.y() == b.y(); }

bool Finite(const CElbowEnd& e)
{
    return Finite(e.point) && Finite(e.direction) && Finite(e.obstacle.topLeft())
        && Finite(e.obstacle.bottomRight());
}

// Drops repeated points and the middle one of three on one line; the first
// and last points stay as they are.
std::vector<QPointF> Simplified(const std::vector<QPointF>& points)
{
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (size_t k = 0; k < points.size(); ++k) {
        const QPointF& q = points[k];
        if (!out.empty() && Same(out.back(), q))
            continue;
        while (out.size() >= 2) {
            const QPointF& a = out[out.size() - 2];
            const QPointF& b = out.back();
            if (!((a.x() == b.x() && b.x() == q.x()) || (a.y() == b.y() && b.y() == q.y())))
                break;
            out.pop_back();
        }
        out.push_back(q);
    }
    return out;
}

} // namespace

namespace CElbowRoute {

std::vector<QPointF> Route(const CElbowEnd& start, const CElbowEnd& end, double margin)
{
    if (!Finite(start) || !Finite(end) || Same(start.point, end.point))
        return {start.point, end.point};
    const double m = std::isfinite(margin) ? std::max(margin, 0.0) : 0.0;

    const Grid grid({MakeEnd(start), MakeEnd(end)}, m);
    std::vector<QPointF> route = grid.Search(true);
    if (route.empty())
        route = grid.Search(false);
    if (route.empty())   // not expected: the grid always joins the ends
        route = Simplified({start.point, QPointF(end.point.x(), start.point.y()), end.point});
    return route;
}

int MiddleSegment(const std::vector<QPointF>& route)
{
    const int segments = int(route.size()) - 1;
    if (segments < 3)
        return -1;
    return 1 + (segments - 3) / 2;
}

std::vector<QPointF> WithMiddleOffset(const std::vector<QPointF>& route, double offset)
{
    const int s = MiddleSegment(route);
    if (s < 0 || !std::isfinite(offset))
        return route;
    std::vector<QPointF> out = route;
    QPointF& a = out[size_t(s)];
    QPointF& b = out[size_t(s) + 1];
    const QPointF& before = out[size_t(s) - 1];
    const QPointF& after = out[size_t(s) + 2];
    // A coordinate that lands within rounding of a neighbour's far end takes
    // it exactly, so that the emptied segment is found and dropped.
    const auto snapped = [](double v, double n1, double n2) {
        constexpr double kEps = 1e-9;
        if (std::abs(v - n1) <= kEps * std::max(1.0, std::abs(n1)))
            return n1;
        if (std::abs(v - n2) <= kEps * std::max(1.0, std::abs(n2)))
            return n2;
        return v;
    };
    if (std::abs(b.x() - a.x()) < std::abs(b.y() - a.y())) {
        const double x = snapped(a.x() + offset, before.x(), after.x());
        a.setX(x);
        b.setX(x);
    } else {
        const double y = snapped(a.y() + offset, before.y(), after.y());
        a.setY(y);
        b.setY(y);
    }
    return Simplified(out);
}

} // namespace CElbowRoute
