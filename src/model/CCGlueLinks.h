#pragma once

#include "items/CCConnection.h"
#include "items/CCItem.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class CCItemList;
class CCLineItemBase;

// The items one edit may change in place: those it cloned itself (the
// selection of an edit of the selection, the lines it re-placed). Any other
// item is shared with older snapshots and is replaced by a changed clone.
// The set holds the items, so no address it names is reused while it lives.
class CCEditOwnership
{
public:
    bool Owns(const CCItem& item) const { return m_owned.count(&item) != 0; }
    void Add(const std::shared_ptr<CCItem>& item);
    void Clear();

private:
    std::unordered_set<const CCItem*> m_owned;
    std::vector<std::shared_ptr<CCItem>> m_held;
};

// Keeping glued line ends on their items. A line end glued to an item sits
// on the item's connection point; whenever items change, FollowAll puts
// every glued end back on its point (and reroutes every connector whose ends
// moved) in the same edit, so undo takes both back together. Glue that names
// an item no longer in the drawing, or a point the item does not offer, is
// dropped there: the end stays free where it was.
namespace CCGlueLinks {


// Where an end glued with `glue` sits, given its neighbour on the line
// (outline glue meets the outline on the way from the neighbour to the
// centre); false when `target` offers no such point.
bool GluePoint(const CCItem& target, qint32 point, const QPointF& neighbour, QPointF& out);

// Re-places the glued ends of `line` (changed in place) and reroutes it when
// it is a connector; true when anything of it changed.
bool PlaceEnds(const CCItemList& data, CCLineItemBase& line);
// PlaceEnds for every line of the drawing that needs it. With `owned`, a line
// the edit does not own is first replaced by a clone, which it then owns;
// without, every line changes in place (a drawing nobody else shares yet).
// `changing` (if set) sees each line that is about to change as it still
// is; the answer lists the lines as they are afterwards.
std::vector<std::shared_ptr<CCItem>> FollowAll(
    CCItemList& data, CCEditOwnership* owned,
    const std::function<void(const std::shared_ptr<CCItem>&)>& changing = {});

// A selection moved, turned or scaled as a whole takes its lines along:
// their ends glued to items outside the selection come free. The selected
// items must be the edit's own.
void DetachFromUnselected(CCItemList& data);

// `copies[i]` is a copy of `originals[i]`: glue of the copied lines that
// names an original names its copy; glue naming anything else comes free,
// or with `keepOutside` stays.
void RemapCopies(const std::vector<std::shared_ptr<CCItem>>& originals,
                 const std::vector<std::shared_ptr<CCItem>>& copies, bool keepOutside = false);
// Trades identities between `a[i]` and `b[i]`, the glue of the lines of both
// lists trading along, so that lines elsewhere that were glued to a[i] are
// glued to b[i]. Doing it twice undoes it.
void SwapIdentities(const std::vector<std::shared_ptr<CCItem>>& a, const std::vector<std::shared_ptr<CCItem>>& b);

// ---- gluing with the pointer ------------------------------------------------------
// The item whose connection points show while a line end is near, and the
// glue an end let go there takes.
struct CConnectionTarget
{
    int index = -1;                 // the item's place in the list
    CCConnectionFrame frame;
    // None while the pointer is over the item but near no point of it.
    std::optional<CCGlue> glue;
};
// The topmost item with connection points under canvas point `p` (its
// bounds widened by `tolerance`, canvas pixels), `exclude` left out: the
// nearest of its eight points within the tolerance takes the end, else its
// outline when `p` is within the tolerance of it.
std::optional<CConnectionTarget> FindConnection(const CCItemList& data, const QPointF& p, double tolerance,
                                                const CCItem* exclude);

// ---- glue in files: by places in the item list -----------------------------------
struct CStoredGlue
{
    qint32 line = -1;        // index of the line
    bool atEnd = false;      // its last point (else its first)
    qint32 item = -1;        // index of the item it is glued to
    qint32 point = 0;        // CCConnectionPoint
};
// The glue of the list's lines that names items of the same list, in item
// order, starts before ends.
std::vector<CStoredGlue> Collect(const CCItemList& data);
// Glues the ends of a list just loaded as `entries` say, then places them.
// Entries naming no open line, no item with connection points, a point out
// of range, the line itself, or an end glued already are dropped.
void Apply(CCItemList& data, const std::vector<CStoredGlue>& entries);

} // namespace CCGlueLinks
