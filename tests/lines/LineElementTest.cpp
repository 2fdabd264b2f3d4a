/*
 * Tests the three element kinds (straight, arc and cubic Bezier) that shape one segment between
 * two end points passed to every call. Arcs keep only a bulge, and Beziers keep control points in
 * chord coordinates (along the chord and across it), so an element follows whatever ends it is
 * given. Each test derives bounds, handles, arrow placement, hit distance, handle drags or dialog
 * results from given ends and checks them against worked numbers. DistanceToPath measures points
 * against a flattened QPainterPath, FakeEditor answers the edit dialogs with fixed values, and
 * GeometryBuildCount shows when cached geometry is rebuilt.
 */
#include "lines/CCArcLineElement.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCLinearLineElement.h"

#include <QPainterPath>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const QPointF kP0(0, 0);

// Distance from p to the flattened path.
double DistanceToPath(const QPainterPath& path, const QPointF& p)
{
    // The search starts at 1e9, so a path with no segments reports 1e9, far beyond any tolerance
    // used here.
    double best = 1e9;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        for (int i = 1; i < poly.size(); ++i) {
            const QPointF a = poly[i - 1], d = poly[i] - a;
            const double len2 = QPointF::dotProduct(d, d);
            // The point is projected onto the segment from a along d, with t clamped so that
            // points past either end measure to that end. A zero-length segment measures to a.
            const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
            const QPointF e = a + t * d - p;
            best = std::min(best, std::hypot(e.x(), e.y()));
        }
    }
    return best;
}
// Most tests use this 100-unit chord along x; with y pointing down, negative y is above it.
const QPointF kP1(100, 0);

TEST(ArcLineElement, DefaultArcHasTheDocumentedCircleAndHandle)
{
    CCArcLineElement arc;
    // For bulge -0.25 the sagitta is 25 on a half chord of 50. The radius is (50² + 25²) / 50 =
    // 62.5, and the centre sits 62.5 − 25 = 37.5 below the chord. The start angle is atan2(−37.5,
    // −50) ≈ −143.13°, and the sweep is twice atan(50/37.5) ≈ 106.26°.
    const auto& g = arc.GetArcGeometry(kP0, kP1);
    EXPECT_NEAR(g.centre.x(), 50.0, 1e-9);
    EXPECT_NEAR(g.centre.y(), 37.5, 1e-9);
    EXPECT_NEAR(g.radius, 62.5, 1e-9);
    EXPECT_NEAR(g.startAngle, -143.130102, 1e-5);
    EXPECT_NEAR(g.sweep, 106.260205, 1e-5);   // clockwise on screen, bulging upwards

    QVector<QPointF> handles;
    // The single handle lies on the arc over the chord's midpoint, 25 above it.
    arc.GetHandlePoints(kP0, kP1, handles);
    ASSERT_EQ(handles.size(), 1);
    EXPECT_NEAR(handles[0].x(), 50.0, 1e-9);
    EXPECT_NEAR(handles[0].y(), -25.0, 1e-9);

    // The arc stays above the chord: its bounds reach the handle's height.
    const QRectF b = arc.GetBounds(kP0, kP1);
    EXPECT_NEAR(b.top(), -25.0, 1e-9);
    EXPECT_NEAR(b.bottom(), 0.0, 1e-9);
    EXPECT_NEAR(b.left(), 0.0, 1e-9);
    EXPECT_NEAR(b.right(), 100.0, 1e-9);
}

TEST(ArcLineElement, BoundsTakeEveryExtremeTheSweepPasses)
{
    // A bulge of -1 sweeps far past a half circle: the circle's top, left and
    // right extremes are all passed.
    CCArcLineElement arc(-1.0f);
    const auto& g = arc.GetArcGeometry(kP0, kP1);
    const QRectF b = arc.GetBounds(kP0, kP1);
    EXPECT_NEAR(b.left(), g.centre.x() - g.radius, 1e-9);
    EXPECT_NEAR(b.right(), g.centre.x() + g.radius, 1e-9);
    EXPECT_NEAR(b.top(), g.centre.y() - g.radius, 1e-9);
    EXPECT_NEAR(b.bottom(), 0.0, 1e-9);
    // The anticlockwise mirror image lies below the chord.
    arc.Mirror();
    const QRectF m = arc.GetBounds(kP0, kP1);
    EXPECT_NEAR(m.top(), 0.0, 1e-9);
    // Mirroring reflects the arc across the chord, so the box flips from above to below and keeps
    // its height.
    EXPECT_NEAR(m.bottom(), b.height(), 1e-9);
    EXPECT_LT(arc.GetArcGeometry(kP0, kP1).sweep, 0.0);
}

TEST(ArcLineElement, AngleAndBulgeConvertBothWays)
{
    struct Case { double angle; float bulge; };
    // The expected bulges match tan(|angle|/4)/2 in size: tan(22.5°)/2 ≈ 0.2071 and tan(26.565°)/2
    // = 0.25. A positive angle gives a negative bulge.
    const Case cases[] = {{90.0, -0.20710678f}, {-90.0, 0.20710678f}, {106.26020470831196, -0.25f},
                          {0.0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const float k = CCArcLineElement::BulgeForAngle(c.angle);
        EXPECT_NEAR(k, c.bulge, 1e-6);
        CCArcLineElement arc(k);
        EXPECT_NEAR(arc.SweepDegrees(kP0, kP1), c.angle, 1e-3);
    }
    // A zero angle must give +0 rather than −0, and the arc built from it is not curved.
    EXPECT_FALSE(std::signbit(CCArcLineElement::BulgeForAngle(0.0)));
    EXPECT_FALSE(CCArcLineElement(CCArcLineElement::BulgeForAngle(0.0)).IsCurved());
}

TEST(ArcLineElement, FlatArcBehavesAsTheChord)
{
    CCArcLineElement flat(0.0f);
    CCLinearLineElement line;
    // A zero bulge must give the same bounds and arrow as the straight element, and its path holds
    // just a move and a line.
    EXPECT_EQ(flat.GetBounds(kP0, QPointF(30, 40)), line.GetBounds(kP0, QPointF(30, 40)));
    QPointF tipA, tipB;
    double angleA = 0, angleB = 0;
    ASSERT_TRUE(flat.GetArrowPlacement(kP0, kP1, 10, true, tipA, angleA));
    ASSERT_TRUE(line.GetArrowPlacement(kP0, kP1, 10, true, tipB, angleB));
    EXPECT_EQ(tipA, tipB);
    EXPECT_EQ(angleA, angleB);
    QPainterPath path;
    flat.AddToPath(path, kP0, kP1);
    EXPECT_EQ(path.elementCount(), 2);
}

TEST(LineElement, MirrorAndReverseFollowTheChord)
{
    CCArcLineElement arc(-0.3f);
    arc.Mirror();
    arc.Reverse();
    // Mirroring and then reversing brings the bulge back to its starting value.
    EXPECT_EQ(arc.bulge, -0.3f);

    CCBezierLineElement bezier({0.8f, 0.37f}, {0.6f, -1.25f});
    const auto before = bezier.Clone();
    bezier.Reverse();
    // Reversing swaps the controls and measures them from the other end. The old control2 at along
    // 0.6 becomes control1 at 1 − 0.6, and its across changes sign because left and right swap
    // when travel reverses.
    EXPECT_EQ(bezier.control1.along, 1.0f - 0.6f);
    EXPECT_EQ(bezier.control1.across, 1.25f);
    EXPECT_FALSE(bezier.IsSameAs(*before));
    bezier.Reverse();
    EXPECT_TRUE(bezier.IsSameAs(*before));

    // The reversed curve is the same set of points.
    CCBezierLineElement reversed({0.8f, 0.37f}, {0.6f, -1.25f});
    reversed.Reverse();
    QPointF c1, c2, r1, r2;
    const QPointF a(10, 20), b(110, 70);
    CCBezierLineElement({0.8f, 0.37f}, {0.6f, -1.25f}).GetControlPoints(a, b, c1, c2);
    reversed.GetControlPoints(b, a, r1, r2);
    // Point t on the original curve must equal point 1 − t on the reversed one, whose ends are
    // swapped.
    for (double t : {0.0, 0.3, 0.5, 0.9}) {
        const QPointF p = CCBezierLineElement::CurvePoint(a, c1, c2, b, t);
        const QPointF q = CCBezierLineElement::CurvePoint(b, r1, r2, a, 1.0 - t);
        EXPECT_NEAR(p.x(), q.x(), 1e-4);
        EXPECT_NEAR(p.y(), q.y(), 1e-4);
    }
}

TEST(BezierLineElement, ChordCoordinatesPutPositiveAcrossOnTheLeft)
{
    // Travelling east on a y-down screen, left is up (negative y).
    CCBezierLineElement bezier;
    QPointF c1, c2;
    bezier.GetControlPoints(kP0, kP1, c1, c2);
    // The default controls are (0.5, 0.5) and (0.5, −0.5). On the 100 chord, 0.5 along gives x =
    // 50, and a positive across lands 50 to the left of travel, which is up.
    EXPECT_EQ(c1, QPointF(50, -50));
    EXPECT_EQ(c2, QPointF(50, 50));
    const QPointF back = CCLineGeometry::ToChord(QPointF(3, 4), QPointF(53, -16), QPointF(20, 70));
    // ToChord and FromChord must round-trip for a slanted chord.
    const QPointF again = CCLineGeometry::FromChord(QPointF(3, 4), QPointF(53, -16), back.x(), back.y());
    EXPECT_NEAR(again.x(), 20.0, 1e-9);
    EXPECT_NEAR(again.y(), 70.0, 1e-9);
    // A zero-length chord has no direction, so ToChord answers (0, 0).
    EXPECT_EQ(CCLineGeometry::ToChord(kP0, kP0, QPointF(5, 5)), QPointF(0, 0));
}

TEST(BezierLineElement, SampledBoundsLieInsideQuickBounds)
{
    CCBezierLineElement bezier({0.2f, 0.9f}, {1.3f, -0.4f});
    const QPointF a(10, 10), b(90, 40);
    const QRectF quick = bezier.GetQuickBounds(a, b);
    const QRectF tight = bezier.GetBounds(a, b);
    // The quick bounds must contain the sampled bounds and, for these controls, cover a strictly
    // larger area.
    EXPECT_TRUE(CCLineGeometry::Contains(quick, tight));
    EXPECT_LT(tight.width() * tight.height(), quick.width() * quick.height());
    EXPECT_TRUE(bezier.IsInsideRect(a, b, tight));
    // Moving the left edge in by one unit leaves part of the curve outside.
    EXPECT_FALSE(bezier.IsInsideRect(a, b, tight.adjusted(1, 0, 0, 0)));
}

TEST(LineElement, ArrowPlacementNeedsRoomForTheArrow)
{
    QPointF tip;
    double angle = 0;
    CCLinearLineElement line;
    // The 5-unit chord is shorter than the 6-unit arrow, so there is no room for it.
    EXPECT_FALSE(line.GetArrowPlacement(kP0, QPointF(5, 0), 6.0, true, tip, angle));
    ASSERT_TRUE(line.GetArrowPlacement(kP0, QPointF(0, 50), 6.0, true, tip, angle));
    EXPECT_EQ(tip, QPointF(0, 50));
    EXPECT_DOUBLE_EQ(angle, 0.0);       // pointing down: the template's +y
    ASSERT_TRUE(line.GetArrowPlacement(kP0, QPointF(0, 50), 6.0, false, tip, angle));
    EXPECT_EQ(tip, kP0);
    // At the start the arrow points back along the chord, upward, which is 180° from the
    // template's +y.
    EXPECT_DOUBLE_EQ(angle, 180.0);

    CCArcLineElement arc;   // radius 62.5
    // Accepted lengths stop at 125, the circle's diameter of 2 × 62.5.
    EXPECT_TRUE(arc.GetArrowPlacement(kP0, kP1, 125.0, true, tip, angle));
    EXPECT_FALSE(arc.GetArrowPlacement(kP0, kP1, 125.1, true, tip, angle));

    CCBezierLineElement bezier;
    // The Bezier also refuses when its ends are closer together than the arrow is long.
    EXPECT_FALSE(bezier.GetArrowPlacement(kP0, QPointF(5, 0), 6.0, true, tip, angle));
}

TEST(LineElement, ArrowAxisIsTheChordOfArrowLengthEndingAtTheTip)
{
    // For every kind and both ends, the template's -y axis from the tip must
    // reach a point of the curve at distance L.
    const double L = 12.0;
    const QPointF a(0, 0), b(100, 30);
    CCArcLineElement cw(-0.25f), ccw(0.3f);
    CCBezierLineElement bezier({0.3f, 0.4f}, {0.7f, -0.2f});
    QPainterPath paths[3];
    const CCLineElement* elements[3] = {&cw, &ccw, &bezier};
    for (int i = 0; i < 3; ++i) {
        elements[i]->AddToPath(paths[i], a, b);
        for (bool atEnd : {false, true}) {
            SCOPED_TRACE(testing::Message() << "element " << i << " atEnd " << atEnd);
            QPointF tip;
            double angle = 0;
            ASSERT_TRUE(elements[i]->GetArrowPlacement(a, b, L, atEnd, tip, angle));
            // Angle 0 points the template's +y downward, so turning by −90° gives the direction
            // from the tip back along the arrow's axis; for angle 0 that is (0, −1).
            const double r = (angle - 90.0) * M_PI / 180.0;   // template -y axis
            const QPointF back = tip + QPointF(std::cos(r), std::sin(r)) * L;
            // `back` must lie on the curve: the flattened curve passes within
            // a fraction of a unit.
            EXPECT_LT(DistanceToPath(paths[i], back), 0.5);
        }
    }
}

TEST(LineElement, StraightHitDistance)
{
    CCLinearLineElement line;
    struct Case { QPointF p; bool hit; double distance; };
    const Case cases[] = {
        {{50, 0.5}, true, 0.0},     // inside the stroke of width 2
        {{50, 3.0}, true, 2.0},     // beside it within the tolerance of 4
        {{50, 6.0}, false, 0.0},    // farther than w/2 + t
        {{-1, 0.0}, false, 0.0},    // beyond the start
    };
    for (const Case& c : cases) {
        double d = -1;
        // Distance is measured from the stroke's edge, which lies half of width 2 out from the
        // centreline. So (50, 3) gives 3 − 1 = 2, and a hit needs a distance of at most 1 + 4 = 5
        // from the centreline.
        EXPECT_EQ(line.HitDistance(kP0, kP1, c.p, 2.0, 4.0, d), c.hit);
        if (c.hit) {
            EXPECT_DOUBLE_EQ(d, c.distance);
        }
    }
}

TEST(LineElement, CurvedHitDistanceFollowsTheCurve)
{
    CCArcLineElement arc;   // passes through (50, -25)
    double d = -1;
    EXPECT_TRUE(arc.HitDistance(kP0, kP1, QPointF(50, -25), 2.0, 4.0, d));
    EXPECT_DOUBLE_EQ(d, 0.0);
    // (50, 0) lies 25 from the arc, well beyond 1 + 4.
    EXPECT_FALSE(arc.HitDistance(kP0, kP1, QPointF(50, 0), 2.0, 4.0, d));
    // The circle's centre is (50, 37.5), so (50, 100) is exactly 62.5 from it: on the circle but
    // outside the arc's sweep.
    EXPECT_FALSE(arc.HitDistance(kP0, kP1, QPointF(50, 100), 2.0, 4.0, d));   // other side of the circle

    CCBezierLineElement bezier;
    QPointF c1, c2;
    bezier.GetControlPoints(kP0, kP1, c1, c2);
    // This point lies a quarter of the way along the default curve; the test then moves it
    // straight down.
    const QPointF onCurve = CCBezierLineElement::CurvePoint(kP0, c1, c2, kP1, 0.25);
    EXPECT_TRUE(bezier.HitDistance(kP0, kP1, onCurve, 2.0, 4.0, d));
    EXPECT_DOUBLE_EQ(d, 0.0);
    EXPECT_TRUE(bezier.HitDistance(kP0, kP1, onCurve + QPointF(0, 2.5), 2.0, 4.0, d));
    EXPECT_DOUBLE_EQ(d, 2.0);
    EXPECT_FALSE(bezier.HitDistance(kP0, kP1, onCurve + QPointF(0, 8), 2.0, 4.0, d));
}

TEST(LineElement, DraggingHandlesMovesTheShape)
{
    CCArcLineElement arc;
    // With the last argument false, the call only asks whether the shape would change; with true
    // it applies the change. The handle already at (50, −25) changes nothing.
    EXPECT_FALSE(arc.DragHandle(0, kP0, kP1, QPointF(50, -25), true));   // where it is
    EXPECT_TRUE(arc.DragHandle(0, kP0, kP1, QPointF(50, 40), false));
    EXPECT_EQ(arc.bulge, -0.25f);                                        // only asked
    EXPECT_TRUE(arc.DragHandle(0, kP0, kP1, QPointF(50, 40), true));
    // Dragged 40 below the chord's middle, the bulge becomes 40 / 100 = 0.4, positive because the
    // handle is below.
    EXPECT_FLOAT_EQ(arc.bulge, 0.4f);
    // With both ends equal there is no chord to measure against.
    EXPECT_FALSE(arc.DragHandle(0, kP0, kP0, QPointF(50, 40), true));     // no chord

    CCBezierLineElement bezier;
    // Handle 1 is control2. (25, 50) is 0.25 along the chord and 50 below it, right of travel, so
    // across is −0.5.
    EXPECT_TRUE(bezier.DragHandle(1, kP0, kP1, QPointF(25, 50), true));
    EXPECT_FLOAT_EQ(bezier.control2.along, 0.25f);
    EXPECT_FLOAT_EQ(bezier.control2.across, -0.5f);
    // A straight element has no handles to drag.
    EXPECT_FALSE(CCLinearLineElement().DragHandle(0, kP0, kP1, QPointF(1, 1), true));
}

// Answers every dialog with fixed values.
class FakeEditor : public CCLineElementEditor
{
public:
    // Every Edit call returns this value; false acts as a cancelled dialog.
    bool accept = true;
    double arcAngle = 0.0;
    // Records the angle the element passed in, so the test can check what the dialog was shown.
    double shownArcAngle = 0.0;
    // The chord from (1, 2) to (201, 2) is 200 long; c1 lies 50 below it and c2 lies 50 above it.
    QPointF start{1, 2}, end{201, 2}, c1{51, 52}, c2{151, -48};

    bool EditStraight(QPointF& p0, QPointF& p1) override
    {
        p0 = start;
        p1 = end;
        return accept;
    }
    bool EditArc(QPointF& p0, QPointF& p1, double& angle) override
    {
        shownArcAngle = angle;
        p0 = start;
        p1 = end;
        angle = arcAngle;
        return accept;
    }
    bool EditBezier(QPointF& p0, QPointF& p1, QPointF& a, QPointF& b) override
    {
        p0 = start;
        p1 = end;
        a = c1;
        b = c2;
        return accept;
    }
};

TEST(LineElement, EditByDialogBuildsANewElementFromTheAnswers)
{
    FakeEditor editor;
    QPointF p0 = kP0, p1 = kP1;

    editor.arcAngle = -90.0;
    // The default arc offers its 106.26° sweep. The answer of −90° becomes bulge +0.2071, and the
    // dialog's ends replace p0 and p1.
    auto arc = CCArcLineElement().EditByDialog(editor, p0, p1);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(editor.shownArcAngle, 106.26, 0.01);
    EXPECT_NEAR(static_cast<CCArcLineElement&>(*arc).bulge, 0.2071068f, 1e-6);
    EXPECT_EQ(p0, editor.start);
    EXPECT_EQ(p1, editor.end);

    editor.arcAngle = 360.0;   // no finite bulge
    // An angle with no finite bulge yields no element.
    EXPECT_FALSE(CCArcLineElement().EditByDialog(editor, p0, p1));

    p0 = kP0;
    p1 = kP1;
    auto bezier = CCBezierLineElement().EditByDialog(editor, p0, p1);
    ASSERT_TRUE(bezier);
    const auto& b = static_cast<CCBezierLineElement&>(*bezier);
    // c1 (51, 52) is 50 along the 200 chord from (1, 2), giving 0.25, and 50 below, on the right,
    // giving −0.25. c2 (151, −48) gives 0.75 and +0.25 the same way.
    EXPECT_FLOAT_EQ(b.control1.along, 0.25f);
    EXPECT_FLOAT_EQ(b.control1.across, -0.25f);
    EXPECT_FLOAT_EQ(b.control2.along, 0.75f);
    EXPECT_FLOAT_EQ(b.control2.across, 0.25f);

    editor.accept = false;
    p0 = kP0;
    // The editor writes its answers before refusing, yet p0 keeps its value, so the answers reach
    // the caller only when accepted.
    EXPECT_FALSE(CCLinearLineElement().EditByDialog(editor, p0, p1));
    EXPECT_EQ(p0, kP0);
}

TEST(LineElement, CachesAreReusedUntilAnInputChanges)
{
    CCArcLineElement arc;
    arc.GetBounds(kP0, kP1);
    arc.GetArcGeometry(kP0, kP1);
    QPainterPath path;
    arc.AddToPath(path, kP0, kP1);
    // Bounds, geometry and path for the same ends and bulge share a single build.
    EXPECT_EQ(arc.GeometryBuildCount(), 1);
    arc.GetBounds(kP0, QPointF(100, 1));
    // A changed end point forces a rebuild, and so does a changed bulge.
    EXPECT_EQ(arc.GeometryBuildCount(), 2);
    arc.bulge = -0.5f;
    arc.GetBounds(kP0, QPointF(100, 1));
    EXPECT_EQ(arc.GeometryBuildCount(), 3);
    // A clone reports no builds of its own.
    EXPECT_EQ(static_cast<CCArcLineElement&>(*arc.Clone()).GeometryBuildCount(), 0);

    CCBezierLineElement bezier;
    QPointF tip;
    double angle;
    bezier.GetArrowPlacement(kP0, kP1, 6.0, true, tip, angle);
    const int builds = bezier.GeometryBuildCount();
    bezier.GetArrowPlacement(kP0, kP1, 6.0, true, tip, angle);
    bezier.GetQuickBounds(kP0, kP1);
    // Repeating the same arrow request and asking for quick bounds reuse the cached data; a new
    // arrow length rebuilds once.
    EXPECT_EQ(bezier.GeometryBuildCount(), builds);
    bezier.GetArrowPlacement(kP0, kP1, 7.0, true, tip, angle);
    EXPECT_EQ(bezier.GeometryBuildCount(), builds + 1);
}

TEST(LineElement, FactoryMakesDefaultsByKindOnly)
{
    // Kinds 0, 1 and 2 give straight, arc and Bezier elements with their default shapes; any other
    // kind gives null.
    EXPECT_EQ(CCLineElement::Create(0)->GetKind(), 0);
    EXPECT_EQ(static_cast<CCArcLineElement&>(*CCLineElement::Create(1)).bulge, -0.25f);
    const auto bezier = CCLineElement::Create(2);
    EXPECT_TRUE(bezier->IsSameAs(CCBezierLineElement({0.5f, 0.5f}, {0.5f, -0.5f})));
    EXPECT_FALSE(CCLineElement::Create(3));
    EXPECT_FALSE(CCLineElement::Create(-1));
    // A flat arc draws like a straight line, yet the two are not the same element.
    EXPECT_FALSE(CCLinearLineElement().IsSameAs(CCArcLineElement(0.0f)));
}

} // namespace
