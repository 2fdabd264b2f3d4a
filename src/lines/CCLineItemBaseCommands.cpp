// The point and segment commands of CCLineItemBase (context menu 361): kind
// changes, inserting and deleting points and segments, reversing, flipping,
// choosing the start point, turning a segment level, and the two actions that
// restructure whole items (cutting at points, joining to the nearest end).

#include "CCLineItemBase.h"

#include "items/CCGeometry.h"
#include "items/CCItemList.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CCLocationInfo.h"
#include "lines/CCArcLineElement.h"
#include "lines/CCBezierLineElement.h"
#include "lines/CCConnectorItem.h"
#include "lines/CCLinearLineElement.h"
#include "lines/CCLineCommand.h"
#include "lines/CCLineItem.h"
#include "lines/CCPolygonItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Each call makes its own element object, so segments built from it never share a shape that a
// later edit of one would change in the other.
LineSegment NewStraight() { return LineSegment{std::make_shared<CCLinearLineElement>(), false}; }

// Maps a kind to a freshly constructed element of that kind; every kind other than Arc and Bezier,
// including Straight, gives a straight element.
std::shared_ptr<CCLineElement> DefaultElement(int kind)
{
    switch (kind) {
    case CCLineElementKind::Arc:
        return std::make_shared<CCArcLineElement>();
    case CCLineElementKind::Bezier:
        return std::make_shared<CCBezierLineElement>();
    default:
        return std::make_shared<CCLinearLineElement>();
    }
}

// Turns a kind-change command into the element kind it sets. ToStraight and every other command
// fall to Straight, so the check marks in UpdateCommandUI and the changes in ExecuteCommand agree.
int KindOfCommand(int command)
{
    switch (command) {
    case CCLineCommand::ToArc:
        return CCLineElementKind::Arc;
    case CCLineCommand::ToBezier:
        return CCLineElementKind::Bezier;
    default:
        return CCLineElementKind::Straight;
    }
}

// Erase by size_t index; the cast gives the signed offset that iterator arithmetic takes.
template <typename V>
void EraseAt(V& v, size_t i)
{
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
}

// The point deletion rule on the given point and segment lists (the caller's
// copies). False when the result would not be a valid item.
bool DeletePointsFrom(std::vector<LinePoint>& pts, std::vector<LineSegment>& segs, bool closed)
{
    // A closed item's segment j leaves point j, so point j and segment j go together. The walk
    // runs from the highest index down, so erasing never shifts a point that is still to be
    // visited. Example: four points with point 2 selected leaves segments 0, 1 and 3, and segment
    // 1 now runs from point 1 to the old point 3.
    if (closed) {
        for (size_t j = pts.size(); j-- > 0;) {
            if (!pts[j].selected)
                continue;
            EraseAt(pts, j);
            EraseAt(segs, j);
            // Every point was selected and removed.
            if (segs.empty())
                return false;
            // The segment that reached the removed point now reaches the next
            // one; its old shape belonged to the old span.
            segs[j == 0 ? segs.size() - 1 : j - 1] = NewStraight();
        }
        // Validity of what remains: with some curved segment two segments still enclose an area,
        // all straight needs three. Example: a straight triangle with one point selected leaves
        // two segments and is refused.
        const bool anyCurvedKind = std::any_of(segs.begin(), segs.end(), [](const LineSegment& s) {
            return s.element->GetKind() != CCLineElementKind::Straight;
        });
        return anyCurvedKind ? segs.size() > 1 : segs.size() > 2;
    }

    // Trailing selected points go with the segment that reached them. With one point and no
    // segment left there is no line, hence false.
    while (!pts.empty() && pts.back().selected) {
        if (segs.empty())
            return false;
        pts.pop_back();
        segs.pop_back();
    }
    // Leading selected points go with segment 0, the one that left them.
    while (!pts.empty() && pts.front().selected) {
        if (segs.empty())
            return false;
        EraseAt(pts, 0);
        EraseAt(segs, 0);
    }
    // Visits the inner points only, from the last but one down to index 1; with fewer than two
    // points the loop does not run. Erasing point j and the segment j that left it makes segment j
    // - 1 reach the old point j + 1, so it is made straight.
    for (size_t j = pts.size() >= 2 ? pts.size() - 1 : 0; j-- > 1;) {
        if (!pts[j].selected)
            continue;
        EraseAt(pts, j);
        EraseAt(segs, j);
        segs[j - 1] = NewStraight();
    }
    // An open line needs at least two points, and its segment count stays one less than its point
    // count.
    return pts.size() > 1;
}

// The style a piece of a cut item or a joined line takes from its source.
void CopyLineStyle(const CCLineItemBase& source, CCLineItem& target)
{
    // A line source gives its whole line property, arrows included. A polygon gives its outline
    // settings and no arrows. Any other kind leaves the target's own defaults.
    if (const auto* line = KindCast<CCLineItem>(&source)) {
        static_cast<CCLineProperty&>(target) = *line;
    } else if (const auto* polygon = KindCast<CCPolygonItem>(&source)) {
        target.width = polygon->lineWidth;
        target.dash = polygon->dash;
        target.color = polygon->lineColor;
        target.roundJoins = polygon->roundJoins;
        target.startArrow = false;
        target.endArrow = false;
    }
}

// Selection indices after the item at `index` became `count` items (0 when
// it was removed): the replacing items take its place in the selection.
void RemapSelection(CCItemList& data, int index, int count)
{
    // Example: selection {1, 3, 5} with index 3 and count 2 gives {1, 3, 4, 6}; with count 0 the
    // index is dropped and later ones move down, giving {1, 4}.
    std::vector<int> selection;
    for (int i : data.selection) {
        if (i == index) {
            for (int k = 0; k < count; ++k)
                selection.push_back(index + k);
        } else {
            selection.push_back(i > index ? i + count - 1 : i);
        }
    }
    data.selection = std::move(selection);
}

// Null for an index outside the list; otherwise the item cast to the line family.
std::shared_ptr<CCLineItemBase> LineAt(const CCItemList& data, int index)
{
    if (index < 0 || index >= static_cast<int>(data.items.size()))
        return nullptr;
    return KindCast<CCLineItemBase>(data.items[static_cast<size_t>(index)]);
}

// The item as a line with two free ends, or null.
const CCLineItemBase* AsOpenLine(const std::shared_ptr<CCItem>& item)
{
    // A connector's ends belong to its route: it is never joined.
    const auto* line = KindCast<CCLineItemBase>(item.get());
    // Open, at least two points, not a connector: a line whose two ends are both free to be
    // joined.
    return line && !line->IsClosed() && line->points.size() >= 2 && !IsKind<CCConnectorItem>(*line) ? line : nullptr;
}

// Predicate form for std::count_if over the drawing's items.
bool IsOpenLine(const std::shared_ptr<CCItem>& item) { return AsOpenLine(item) != nullptr; }

} // namespace

// ---- selection helpers ---------------------------------------------------------------

int CCLineItemBase::SelectedPointCount() const
{
    // Number of points whose selected flag is set, in any mode.
    return static_cast<int>(
        std::count_if(points.begin(), points.end(), [](const LinePoint& p) { return p.selected; }));
}

int CCLineItemBase::SelectedSegmentCount() const
{
    return static_cast<int>(std::count_if(segments.begin(), segments.end(),
                                          [](const LineSegment& s) { return s.selected; }));
}

// -1 both when nothing is selected and as soon as a second selected point turns up.
int CCLineItemBase::SingleSelectedPoint() const
{
    int found = -1;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!points[i].selected)
            continue;
        if (found >= 0)
            return -1;
        found = static_cast<int>(i);
    }
    return found;
}

int CCLineItemBase::SingleSelectedSegment() const
{
    int found = -1;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (!segments[i].selected)
            continue;
        if (found >= 0)
            return -1;
        found = static_cast<int>(i);
    }
    return found;
}

// ---- editing operations -----------------------------------------------------------------

bool CCLineItemBase::DeleteSelectedPoints()
{
    // Copies, because DeletePointsFrom may already have erased points when it refuses; the item is
    // only replaced after the rule accepts the result.
    std::vector<LinePoint> pts = points;
    std::vector<LineSegment> segs = segments;
    if (!DeletePointsFrom(pts, segs, IsClosed()))
        return false;
    points = std::move(pts);
    segments = std::move(segs);
    return true;
}

// Only in segment mode with some segment selected. An open line must keep at least one segment. A
// closed item must keep three, or two when one of the kept segments is curved, the same limit
// DeletePointsFrom sets.
bool CCLineItemBase::CanDeleteSelectedSegments() const
{
    if (!segmentMode || SelectedSegmentCount() == 0)
        return false;
    int unselected = 0;
    bool curved = false;
    for (const LineSegment& s : segments) {
        if (!s.selected) {
            ++unselected;
            curved = curved || s.element->IsCurved();
        }
    }
    if (!IsClosed())
        return unselected >= 1;
    return unselected >= 3 || (unselected == 2 && curved);
}

void CCLineItemBase::DeleteSelectedSegments()
{
    // Each removed segment takes its end point along, so the following
    // segment starts where the removed one started. A closed item's closing
    // segment ends at point 0, which stays: its last point goes instead.
    for (size_t i = segments.size(); i-- > 0;) {
        if (!segments[i].selected)
            continue;
        // Example of the closing case: four points with segment 3 (point 3 back to point 0)
        // selected erases segment 3 and point 3, and segment 2 then closes from point 2 to point
        // 0.
        const bool closing = IsClosed() && i + 1 == segments.size();
        EraseAt(segments, i);
        EraseAt(points, closing ? points.size() - 1 : i + 1);
    }
}

// A closed item keeps point 0 and reverses the rest: points [0,1,2,3] become [0,3,2,1]. Reversing
// the segment list then puts the old closing segment first, now running 0 to 3, and each element's
// Reverse turns its shape to the new direction.
void CCLineItemBase::ReversePoints()
{
    if (IsClosed())
        std::reverse(points.begin() + (points.empty() ? 0 : 1), points.end());
    else
        std::reverse(points.begin(), points.end());
    std::reverse(segments.begin(), segments.end());
    for (LineSegment& s : segments)
        s.element->Reverse();
}

// Rotating points and segments by the same amount keeps segment i leaving point i. Example: index
// 2 of four gives points [2,3,0,1] and segments [s2,s3,s0,s1]. Index 0, an open item or mismatched
// counts leave everything as it is.
void CCLineItemBase::MakeStartPoint(int index)
{
    if (!IsClosed() || index <= 0 || index >= static_cast<int>(points.size())
        || segments.size() != points.size())
        return;
    std::rotate(points.begin(), points.begin() + index, points.end());
    std::rotate(segments.begin(), segments.begin() + index, segments.end());
}

// The segment's direction angle from atan2 is brought into [0, 360); the second check catches a
// tiny negative angle that rounds up to 360. The quarter it lies in chooses the target. Example:
// direction (10, 10) gives 45, horizontal, -45 degrees; direction (1, 3) gives about 71.6,
// vertical, about 18.4 degrees.
bool CCLineItemBase::SegmentAlignment(double& degrees, bool& vertical) const
{
    if (!segmentMode)
        return false;
    const int i = SingleSelectedSegment();
    if (i < 0)
        return false;
    const QPointF d = SegmentEnd(static_cast<size_t>(i)) - SegmentStart(static_cast<size_t>(i));
    double a = std::atan2(d.y(), d.x()) * 180.0 / M_PI;
    if (a < 0.0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    if (a <= 45.0 || a >= 315.0) {
        vertical = false;
        degrees = -a;
    } else if (a < 135.0) {
        vertical = true;
        degrees = 90.0 - a;
    } else if (a <= 225.0) {
        vertical = false;
        degrees = 180.0 - a;
    } else {
        vertical = true;
        degrees = 270.0 - a;
    }
    return true;
}

// Each coordinate is reflected about the mean: x values 0, 10 and 50 have mean 20 and become 40,
// 30 and -10. The elements mirror their own shapes, the accumulated rotation is negated, and the
// subclass keeps its fill direction.
void CCLineItemBase::Flip(bool horizontal)
{
    if (points.empty())
        return;
    double sum = 0.0;
    for (const LinePoint& p : points)
        sum += horizontal ? p.x : p.y;
    const double m = sum / static_cast<double>(points.size());
    for (LinePoint& p : points) {
        float& v = horizontal ? p.x : p.y;
        v = static_cast<float>(2.0 * m - v);
    }
    for (LineSegment& s : segments)
        s.element->Mirror();
    rotation = CCGeometry::AddRotation(-rotation, 0.0f);
    if (horizontal)
        FlipFillHorizontally();
    else
        FlipFillVertically();
}

// Closing merges the two ends, so the item keeps as many segments as the line has. The limits
// match a closed item's: more than two segments, or exactly two with a curved one.
bool CCLineItemBase::CanCloseOntoItself() const
{
    if (IsClosed())
        return false;
    if (segments.size() > 2)
        return true;
    return segments.size() == 2
        && (segments[0].element->IsCurved() || segments[1].element->IsCurved());
}

// ---- menu and commands ----------------------------------------------------------------------

int CCLineItemBase::GetContextSubMenu() const
{
    // The segment menu needs segment mode with a selected segment, the point menu point mode with
    // a selected point; anything else gets the menu without a selection.
    if (segmentMode && SelectedSegmentCount() > 0)
        return CCLineCommand::SegmentMenu;
    if (!segmentMode && SelectedPointCount() > 0)
        return CCLineCommand::PointMenu;
    return CCLineCommand::NoSelectionMenu;
}

// In segment mode pointCount is 0, so every point command is disabled there.
bool CCLineItemBase::UpdateCommandUI(int command, CCmdUI& ui) const
{
    const bool segmentSelection = segmentMode && SelectedSegmentCount() > 0;
    const int pointCount = segmentMode ? 0 : SelectedPointCount();
    switch (command) {
    case CCLineCommand::ToStraight:
    case CCLineCommand::ToArc:
    case CCLineCommand::ToBezier: {
        ui.Enable(segmentSelection);
        int same = 0, selected = 0;
        for (const LineSegment& s : segments) {
            if (!s.selected)
                continue;
            ++selected;
            if (s.element->GetKind() == KindOfCommand(command))
                ++same;
        }
        // Check 0 when nothing is selected or no selected segment has this kind, 1 when all of
        // them have it, 2 when mixed. Example: three selected segments with one arc give ToArc the
        // value 2.
        ui.SetCheck(!segmentSelection || same == 0 ? 0 : same == selected ? 1 : 2);
        return true;
    }
    case CCLineCommand::InsertPoint:
        ui.Enable(segmentSelection);
        return true;
    // A trial run on copies under the same rule as DeleteSelectedPoints, so the entry is enabled
    // exactly when that deletion would succeed.
    case CCLineCommand::DeletePoint: {
        bool can = pointCount > 0;
        if (can) {
            std::vector<LinePoint> pts = points;
            std::vector<LineSegment> segs = segments;
            can = DeletePointsFrom(pts, segs, IsClosed());
        }
        ui.Enable(can);
        return true;
    }
    // The same condition CutAtSelectedPoints checks: an open line cannot be cut at either end.
    case CCLineCommand::CutAtPoints:
        ui.Enable(pointCount > 0
                  && (IsClosed() || (!points.front().selected && !points.back().selected)));
        return true;
    case CCLineCommand::JoinNearestEnd: {
        // Without the drawing only the line's own part can be checked; the
        // action refuses when no other line end exists.
        const int i = pointCount == 1 ? SingleSelectedPoint() : -1;
        // Exactly one selected point, which must be an end of an open line.
        ui.Enable(!IsClosed() && (i == 0 || i == static_cast<int>(points.size()) - 1));
        return true;
    }
    case CCLineCommand::Reverse:
        ui.Enable(true);
        // The wording depends on whether the item is closed.
        ui.SetText(IsClosed() ? QStringLiteral("点の順番を逆回りにする(&S)")
                              : QStringLiteral("始点と終点を入れ替える(&S)"));
        return true;
    case CCLineCommand::DeleteSegment:
        ui.Enable(CanDeleteSelectedSegments());
        return true;
    case CCLineCommand::FlipHorizontal:
    case CCLineCommand::FlipVertical:
        ui.Enable(true);
        return true;
    case CCLineCommand::MakeStartPoint:
        // Only a closed item has a start point that can move; OnCommand skips the case where the
        // point already is point 0.
        ui.Enable(IsClosed() && pointCount == 1);
        return true;
    case CCLineCommand::AlignSegment: {
        double degrees = 0.0;
        bool vertical = false;
        const bool can = SegmentAlignment(degrees, vertical);
        ui.Enable(can);
        ui.SetText(can && vertical ? QStringLiteral("線分が垂直になるよう回転(&Z)")
                                   : QStringLiteral("線分が水平になるよう回転(&Z)"));
        return true;
    }
    case CCLineCommand::Coordinates:
        // Exactly one point or one segment, in the current mode.
        ui.Enable((segmentMode && SingleSelectedSegment() >= 0)
                  || (!segmentMode && SingleSelectedPoint() >= 0));
        return true;
    default:
        return false;
    }
}

bool CCLineItemBase::UpdateCommandUI(int command, CCmdUI& ui, const CCItemList& data) const
{
    if (!UpdateCommandUI(command, ui))
        return false;
    // The count includes this item when it is itself an open line, so 2 means at least one other
    // line end exists. The check is skipped when the line can close onto itself.
    if (command == CCLineCommand::JoinNearestEnd && ui.enabled && !CanCloseOntoItself()) {
        const auto open = std::count_if(data.items.begin(), data.items.end(), IsOpenLine);
        ui.Enable(open >= 2);
    }
    return true;
}

std::shared_ptr<CCmdMsgResultItem> CCLineItemBase::OnCommand(int command)
{
    CCmdUI ui;
    // Checked again here, so a disabled command answers null whatever the menu showed.
    if (!UpdateCommandUI(command, ui) || !ui.enabled)
        return nullptr;
    switch (command) {
    case CCLineCommand::ToStraight:
    case CCLineCommand::ToArc:
    case CCLineCommand::ToBezier:
        // Offered only when some selected segment would change.
        return ui.check == 1 ? nullptr : CCmdMsgResultItem::Execute();
    case CCLineCommand::InsertPoint:
    case CCLineCommand::DeletePoint:
    case CCLineCommand::DeleteSegment:
        return CCmdMsgResultItem::Execute();
    case CCLineCommand::CutAtPoints:
        // These replace or remove whole items of the drawing, so they become actions on the item
        // list rather than changes to this item.
        return CCmdMsgResultItem::MakeAction(&CCLineItemBase::CutAtSelectedPoints);
    case CCLineCommand::JoinNearestEnd:
        return CCmdMsgResultItem::MakeAction(&CCLineItemBase::JoinToNearestEnd);
    case CCLineCommand::Reverse:
    case CCLineCommand::FlipHorizontal:
    case CCLineCommand::FlipVertical:
        return CCmdMsgResultItem::ExecuteWithRefresh();
    case CCLineCommand::MakeStartPoint:
        // Already the start: nothing to do, no empty undo step.
        return SingleSelectedPoint() == 0 ? nullptr : CCmdMsgResultItem::Execute();
    case CCLineCommand::AlignSegment: {
        double degrees = 0.0;
        bool vertical = false;
        SegmentAlignment(degrees, vertical);
        // 0 means the segment is already level: no step is produced.
        return degrees == 0.0 ? nullptr : CCmdMsgResultItem::Execute();
    }
    default:
        // The coordinate dialogs are opened by the user interface through
        // EditCoordinates, which answers the replacement.
        return nullptr;
    }
}

void CCLineItemBase::ExecuteCommand(int command)
{
    CCmdUI ui;
    // The same guard as OnCommand: an invalid selection changes nothing.
    if (!UpdateCommandUI(command, ui) || !ui.enabled)
        return;
    switch (command) {
    case CCLineCommand::ToStraight:
    case CCLineCommand::ToArc:
    case CCLineCommand::ToBezier: {
        const int kind = KindOfCommand(command);
        // Only selected segments of another kind get a new element with default shape; those
        // already of the kind keep their shape.
        for (LineSegment& s : segments) {
            if (s.selected && s.element->GetKind() != kind)
                s.element = DefaultElement(kind);
        }
        break;
    }
    case CCLineCommand::InsertPoint:
        // Walks from the end so inserting never moves an index still to be visited. The new point
        // is the middle of the chord between the segment's ends, not of its curve, and both halves
        // become straight. Example: a segment from (0, 0) to (100, 40) gets the point (50, 20).
        // For a closing segment the insert lands at the end of the list.
        for (size_t i = segments.size(); i-- > 0;) {
            if (!segments[i].selected)
                continue;
            const QPointF mid = (SegmentStart(i) + SegmentEnd(i)) / 2.0;
            points.insert(points.begin() + static_cast<std::ptrdiff_t>(i + 1),
                          LinePoint{static_cast<float>(mid.x()), static_cast<float>(mid.y()),
                                    false, CCGlue()});
            segments[i] = NewStraight();
            segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(i + 1), NewStraight());
        }
        break;
    case CCLineCommand::DeletePoint:
        DeleteSelectedPoints();
        break;
    case CCLineCommand::Reverse:
        ReversePoints();
        break;
    case CCLineCommand::DeleteSegment:
        DeleteSelectedSegments();
        break;
    case CCLineCommand::FlipHorizontal:
        Flip(true);
        break;
    case CCLineCommand::FlipVertical:
        Flip(false);
        break;
    case CCLineCommand::MakeStartPoint:
        MakeStartPoint(SingleSelectedPoint());
        break;
    case CCLineCommand::AlignSegment: {
        double degrees = 0.0;
        bool vertical = false;
        if (SegmentAlignment(degrees, vertical) && degrees != 0.0) {
            // Only the points turn: a polygon's gradient keeps its direction.
            CCLineItemBase::RotateAbout(GetCenter(), static_cast<float>(degrees * 100.0));
        }
        break;
    }
    default:
        break;
    }
}

std::shared_ptr<CCItem> CCLineItemBase::EditCoordinates(CCLineCoordinateEditor& editor) const
{
    // A segment edit works on a copy made with Clone, so the item itself stays as it was. The
    // element's dialog edits the shape and both end positions; a null element means the dialog was
    // cancelled.
    if (points.empty())
        return nullptr;
    if (segmentMode) {
        const int i = SingleSelectedSegment();
        if (i < 0)
            return nullptr;
        const size_t s = static_cast<size_t>(i);
        QPointF p0 = SegmentStart(s), p1 = SegmentEnd(s);
        std::shared_ptr<CCLineElement> element = segments[s].element->EditByDialog(editor, p0, p1);
        if (!element)
            return nullptr;
        auto copy = std::static_pointer_cast<CCLineItemBase>(Clone());
        copy->segments[s].element = std::move(element);
        LinePoint& a = copy->points[s];
        LinePoint& b = copy->points[(s + 1) % points.size()];
        a.x = static_cast<float>(p0.x());
        a.y = static_cast<float>(p0.y());
        b.x = static_cast<float>(p1.x());
        b.y = static_cast<float>(p1.y());
        // An end typed to another place leaves what it was glued to.
        if (a.Pos() != SegmentStart(s))
            a.glue = CCGlue();
        if (b.Pos() != SegmentEnd(s))
            b.glue = CCGlue();
        return copy;
    }
    const int i = SingleSelectedPoint();
    if (i < 0)
        return nullptr;
    const QPointF old = points[static_cast<size_t>(i)].Pos();
    QPointF p = old;
    bool moveWhole = false;
    // A cancelled dialog or an unchanged position gives null, so no empty change is produced.
    if (!editor.EditPoint(p, moveWhole) || p == old)
        return nullptr;
    auto copy = std::static_pointer_cast<CCLineItemBase>(Clone());
    if (moveWhole) {
        // The whole line moves away from what its ends were glued to.
        copy->MoveBy(p.x() - old.x(), p.y() - old.y());
        copy->SetGlue(false, CCGlue());
        copy->SetGlue(true, CCGlue());
    } else {
        LinePoint& point = copy->points[static_cast<size_t>(i)];
        point.x = static_cast<float>(p.x());
        point.y = static_cast<float>(p.y());
        point.glue = CCGlue();
    }
    return copy;
}

std::shared_ptr<CCItem> CCLineItemBase::EditLocation(CCLocationEditor& editor) const
{
    // A line's dialogs are those of a point or a segment; an editor without
    // them has nothing to show for a line.
    auto* lineEditor = dynamic_cast<CCLineCoordinateEditor*>(&editor);
    // Null when the editor does not offer the point and segment dialogs.
    return lineEditor ? EditCoordinates(*lineEditor) : nullptr;
}

// ---- actions on the drawing --------------------------------------------------------------

bool CCLineItemBase::CutAtSelectedPoints(CCItemList& data, int index)
{
    const std::shared_ptr<CCLineItemBase> line = LineAt(data, index);
    // The same conditions under which UpdateCommandUI enables CutAtPoints.
    if (!line || line->segmentMode || line->SelectedPointCount() == 0 || line->points.size() < 2)
        return false;
    const bool closed = line->IsClosed();
    if (!closed && (line->points.front().selected || line->points.back().selected))
        return false;

    // Work on a private copy: the item itself is shared with the undo history.
    auto work = std::static_pointer_cast<CCLineItemBase>(line->Clone());
    // The first selected point becomes the start of the closed item and is unselected, since the
    // chain already begins there. Example: four points with point 2 selected become [2,3,0,1],
    // plus a copy of 2 at the end: five points, four segments, one open piece all the way round.
    if (closed) {
        for (size_t i = 0; i < work->points.size(); ++i) {
            if (work->points[i].selected) {
                work->MakeStartPoint(static_cast<int>(i));
                break;
            }
        }
        work->points.front().selected = false;
        // The closing segment now ends at a copy of the start: an open chain
        // from the cut point all the way round back to it.
        work->points.push_back(work->points.front());
    } else {
        work->points.front().selected = false;
        work->points.back().selected = false;
    }

    std::vector<std::shared_ptr<CCItem>> pieces;
    // Piece a..b takes points a to b inclusive and segments a to b - 1. Every piece is an open
    // line, whatever the source's kind, and takes the source's style through CopyLineStyle.
    auto addPiece = [&](size_t a, size_t b) {
        if (b <= a)
            return;
        auto piece = std::make_shared<CCLineItem>();
        CopyLineStyle(*line, *piece);
        piece->points.assign(work->points.begin() + static_cast<std::ptrdiff_t>(a),
                             work->points.begin() + static_cast<std::ptrdiff_t>(b + 1));
        piece->segments.assign(work->segments.begin() + static_cast<std::ptrdiff_t>(a),
                               work->segments.begin() + static_cast<std::ptrdiff_t>(b));
        // Neighbouring pieces share the cut point's element objects otherwise.
        piece->DeepCopyParts();
        piece->m_selected = line->m_selected;
        pieces.push_back(std::move(piece));
    };
    const size_t last = work->points.size() - 1;
    size_t from = 0;
    // Each selected inner point ends one piece and starts the next, so the cut point belongs to
    // both. Example: five points with point 2 selected give pieces 0..2 and 2..4.
    for (size_t i = 1; i < last; ++i) {
        if (work->points[i].selected) {
            addPiece(from, i);
            from = i;
        }
    }
    addPiece(from, last);
    if (pieces.empty())
        return false;

    // The pieces take the item's place in order, and the selection follows through RemapSelection.
    auto& items = data.items;
    items.erase(items.begin() + index);
    items.insert(items.begin() + index, pieces.begin(), pieces.end());
    RemapSelection(data, index, static_cast<int>(pieces.size()));
    return true;
}

bool CCLineItemBase::JoinToNearestEnd(CCItemList& data, int index)
{
    const std::shared_ptr<CCLineItemBase> base = LineAt(data, index);
    const auto line = KindCast<CCLineItem>(base);
    // Only a plain CCLineItem is joined; polygons, connectors and other kinds refuse.
    if (!line || line->IsClosed() || line->segmentMode || line->points.size() < 2)
        return false;
    const int s = line->SingleSelectedPoint();
    const int n = static_cast<int>(line->points.size());
    if (s != 0 && s != n - 1)
        return false;
    const bool fromFirst = s == 0;
    const QPointF from = line->points[static_cast<size_t>(s)].Pos();

    struct Candidate
    {
        int item = -1;          // index in the drawing; `index` itself for the own end
        bool first = false;     // the candidate end is that line's first point
        double distance = std::numeric_limits<double>::infinity();
    };
    Candidate best;
    bool found = false;
    // Keeps the nearest end; at equal distance the earlier offer stays. The own end is offered
    // before the others, so it wins a tie, and among other lines the later index wins, because the
    // list is walked from the end.
    auto offer = [&](int item, bool first, const QPointF& end) {
        const double d = std::hypot(end.x() - from.x(), end.y() - from.y());
        if (!found || d < best.distance) {
            best = Candidate{item, first, d};
            found = true;
        }
    };
    // The own other end: the last point when the first is selected, and the reverse.
    if (line->CanCloseOntoItself())
        offer(index, !fromFirst, line->points[fromFirst ? static_cast<size_t>(n - 1) : 0].Pos());
    for (int j = static_cast<int>(data.items.size()); j-- > 0;) {
        const CCLineItemBase* other = j == index ? nullptr : AsOpenLine(data.items[static_cast<size_t>(j)]);
        if (!other)
            continue;
        offer(j, true, other->points.front().Pos());
        offer(j, false, other->points.back().Pos());
    }
    if (!found)
        return false;

    // Example: points A, B, C, D with D selected give a polygon A, B, C whose last segment, once C
    // to D, now closes from C to A. With A selected, A takes D's place. Either way, points and
    // segments are equal in number.
    if (best.item == index) {
        // Closing onto itself: the selected end merges into the other end.
        auto polygon = std::make_shared<CCPolygonItem>();
        polygon->points.assign(line->points.begin(), line->points.end() - 1);
        polygon->segments = line->segments;
        polygon->DeepCopyParts();
        if (fromFirst) {
            polygon->points.front().x = line->points.back().x;
            polygon->points.front().y = line->points.back().y;
        }
        polygon->ClearSubSelection();
        // The polygon takes the line's outline settings, unfilled; arrows have no place on a
        // closed item.
        polygon->lineOn = true;
        polygon->lineWidth = line->width;
        polygon->dash = line->dash;
        polygon->lineColor = line->color;
        polygon->roundJoins = line->roundJoins;
        polygon->fillOn = false;
        polygon->m_selected = line->m_selected;
        // One item replaces one at the same index, so the selection indices stay valid.
        data.items[static_cast<size_t>(index)] = polygon;
        return true;
    }

    const auto& otherItem = data.items[static_cast<size_t>(best.item)];
    // A clone, so the item in the drawing is not touched before it is removed.
    auto other = KindCast<CCLineItemBase>(otherItem->Clone());
    const auto* otherLine = KindCast<CCLineItem>(otherItem.get());
    // The other line must run on from the joined end: its chosen end comes
    // first when the last point joins, last when the first point joins.
    const bool reversed = best.first == fromFirst;
    // Example: joining this line's last point to the other's last point reverses the other, so
    // that point comes first; joining to its first point keeps its order.
    if (reversed)
        other->ReversePoints();
    other->ClearSubSelection();

    auto joined = std::static_pointer_cast<CCLineItem>(line->Clone());
    // The own last point gives way to the other's chosen end, then the other's points and segments
    // follow: n points and m points give n + m - 1 points and n + m - 2 segments.
    if (!fromFirst) {
        joined->points.pop_back();
        joined->points.insert(joined->points.end(), other->points.begin(), other->points.end());
        joined->segments.insert(joined->segments.end(), other->segments.begin(),
                                other->segments.end());
        // The new far end is the other line's far end, so its arrow comes from that line's start
        // or end as the reversal decides; a source that is not a CCLineItem gives no arrow.
        const bool arrow = otherLine && (reversed ? otherLine->startArrow : otherLine->endArrow);
        joined->endArrow = arrow;
    } else {
        // The mirror case: the own first point gives way, and the other line's points and segments
        // go in front.
        joined->points.erase(joined->points.begin());
        joined->points.insert(joined->points.begin(), other->points.begin(), other->points.end());
        joined->segments.insert(joined->segments.begin(), other->segments.begin(),
                                other->segments.end());
        const bool arrow = otherLine && (reversed ? otherLine->endArrow : otherLine->startArrow);
        joined->startArrow = arrow;
    }
    joined->ClearSubSelection();
    joined->segmentMode = false;

    // Written at `index` before erasing, so `index` still names this item. Removing best.item
    // shifts every later item, including the joined one when best.item is below it, and
    // RemapSelection moves the selection to match.
    data.items[static_cast<size_t>(index)] = joined;
    data.items.erase(data.items.begin() + best.item);
    RemapSelection(data, best.item, 0);
    return true;
}
