/*
 * Gives the drawing-item base its defaults: most hooks answer false, null, empty or nothing, so a
 * subclass overrides only what it supports. Each item takes a run-unique identity from one counter
 * at construction, and Duplicate draws a fresh one. Connection outlines and label checks are built
 * from the subclass's frame hooks. The label drawing, bounds and HTML helpers all go through one
 * helper that places the label in its frame before use.
 */
#include "CCItem.h"

#include "items/CCConnection.h"
#include "items/CCItemLabel.h"

#include <atomic>

bool CCItem::HasProperty(QStringView) const { return false; }
CCItemProperty* CCItem::GetProperty() { return nullptr; }
bool CCItem::IsLineFamily() const { return false; }

void CCItem::DeepCopyParts() {}

namespace {
// Identities are handed out once per run; they never reach a file, so only
// their uniqueness matters.
std::atomic<quint64> s_nextItemId{1};
} // namespace

// Only this constructor and RenewItemId draw from the counter; the copy constructor is defaulted,
// so Clone copies keep the same id. Relaxed order is enough because only the uniqueness of each
// fetched value matters.
CCItem::CCItem() : m_itemId(s_nextItemId.fetch_add(1, std::memory_order_relaxed)) {}

void CCItem::RenewItemId()
{
    m_itemId = s_nextItemId.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<CCItem> CCItem::Duplicate() const
{
    // Clone keeps the source's identity, so the copy is renewed before it is returned. Otherwise
    // two items in one drawing would share the id that glued line ends name.
    std::shared_ptr<CCItem> copy = Clone();
    copy->RenewItemId();
    return copy;
}

bool CCItem::GetConnectionFrame(CCConnectionFrame&) const { return false; }

QPainterPath CCItem::GetConnectionOutline() const
{
    // Without a connection frame the outline is an empty path. With one, it is the frame's
    // rectangle passed through frame.Turned.
    CCConnectionFrame frame;
    if (!GetConnectionFrame(frame))
        return QPainterPath();
    QPainterPath path;
    path.addRect(frame.rect);
    return frame.Turned(path);
}

bool CCItem::GetLabelFrame(CCLabelFrame&) const { return false; }

bool CCItem::CanHoldLabel() const
{
    // The frame is scratch; only whether the subclass reports a label frame matters.
    CCLabelFrame frame;
    return GetLabelFrame(frame);
}

bool CCItem::IsEditingLabel() const { return m_label && m_label->IsEditing(); }

void CCItem::CopyOwnLabel()
{
    // Replaces the pointer shared with the original by a private clone, so editing the copy's
    // label leaves the original untouched. A null label stays null.
    if (m_label)
        m_label = m_label->Clone();
}

namespace {
// The label to show, placed in its frame; null when there is nothing to show.
const CCItemLabel* PlacedLabel(const CCItem& item)
{
    const CCItemLabel* label = item.Label().get();
    // An empty label is still shown while it is being edited, so its caret can appear.
    if (!label || (label->IsEmpty() && !label->IsEditing()))
        return nullptr;
    CCLabelFrame frame;
    if (!item.GetLabelFrame(frame))
        return nullptr;
    // The label is placed on every call, so each of the four callers below sees it in the item's
    // current frame.
    label->Place(frame);
    return label;
}
} // namespace

void CCItem::DrawLabel(QPainter& g, const CCDrawContext& ctx) const
{
    if (const CCItemLabel* label = PlacedLabel(*this))
        label->Draw(g, ctx);
}

QRectF CCItem::LabelBounds() const
{
    if (const CCItemLabel* label = PlacedLabel(*this))
        return label->Bounds();
    return QRectF();
}

void CCItem::PrepareLabelHtml(CHtmlGenContext& writer) const
{
    if (const CCItemLabel* label = PlacedLabel(*this))
        label->PrepareHtml(writer);
}

void CCItem::EmitLabelHtml(CHtmlGenContext& writer) const
{
    if (const CCItemLabel* label = PlacedLabel(*this))
        label->EmitHtml(writer);
}

bool CCItem::InitForTool(int) { return false; }
void CCItem::Serialize(CArchive&) {}
std::shared_ptr<CCItem> CCItem::FinishPlacement(const std::shared_ptr<CCItem>& self) { return self; }
bool CCItem::IsInvisible() const { return false; }
std::shared_ptr<CCItemEditingState> CCItem::GetEditingState() const { return nullptr; }
void CCItem::RestoreEditingState(const std::shared_ptr<CCItemEditingState>&) {}

void CCItem::Draw(QPainter&, const CCDrawContext&) const {}
std::shared_ptr<CDrawSelResultItem> CCItem::DrawHandles(
    QPainter&, const CCHandleContext&, const std::shared_ptr<CHitTestResultItem>&) const
{
    return nullptr;
}

std::shared_ptr<CHitTestResultItem> CCItem::HitTest(const CHitTestParam&, bool) const
{
    return nullptr;
}

bool CCItem::IsInsideRect(const QRectF& rect) const
{
    // Edges count as inside. With the default empty bounds (a zero-size rectangle at 0,0), the
    // item is inside only rectangles that contain the origin.
    const QRectF b = GetBounds();
    return b.left() >= rect.left() && b.right() <= rect.right() && b.top() >= rect.top()
        && b.bottom() <= rect.bottom();
}

QRectF CCItem::GetBounds() const { return QRectF(); }

// Uses a default handle context and no hot result, which stands for the 100 % redraw rectangle
// with no pending drag.
QRectF CCItem::GetPaintBounds() const { return GetRedrawRect(CCHandleContext(), nullptr); }

std::shared_ptr<COnMouseSelectResultItem> CCItem::OnMouseSelect(
    CPlexaDoc*, const CHitTestParam&, int, const std::shared_ptr<CHitTestResultItem>&)
{
    return nullptr;
}

void CCItem::ClearSubSelection() {}

bool CCItem::WouldHandleDragChange(const QPointF&, int,
                                   const std::shared_ptr<CHitTestResultItem>&) const
{
    // Unless overridden, every pointer move counts as a change to the drag.
    return true;
}

bool CCItem::OnDragKeyStateChanged(int, const std::shared_ptr<CHitTestResultItem>&) { return false; }

std::shared_ptr<COnDragResultItem> CCItem::TrackHandleDrag(
    const QPointF&, int, const std::shared_ptr<CHitTestResultItem>&)
{
    return nullptr;
}

bool CCItem::WantsDragKey(const CCKeyInput&, const std::shared_ptr<CHitTestResultItem>&) const
{
    return false;
}

std::shared_ptr<COnDragResultItem> CCItem::OnDragKey(const CCKeyInput&,
                                                     const std::shared_ptr<CHitTestResultItem>&)
{
    return nullptr;
}

std::shared_ptr<COnDragResultItem> CCItem::ApplyHandleDrag(const std::shared_ptr<CHitTestResultItem>&)
{
    return nullptr;
}

std::shared_ptr<CKeyInputResultItem> CCItem::ClassifyKey(CPlexaDoc*, const CCKeyInput&)
{
    return nullptr;
}
void CCItem::ApplyKey(const CCKeyInput&) {}
std::shared_ptr<CKeyInputResultItem> CCItem::ClassifyText(const QString&) { return nullptr; }
// True means the text was not refused, so no error beep is sounded.
bool CCItem::ApplyText(const QString&) { return true; }

// Turns about the item's own centre as the subclass reports it.
void CCItem::Rotate(float angle) { RotateAbout(GetCenter(), angle); }
void CCItem::ScaleAbout(const QPointF&, double) {}

// By default every update is accepted, whether or not it covers the whole item.
bool CCItem::WillApplyPropertyUpdate(const CIPUP&, bool) { return true; }
std::shared_ptr<CUpdatePropertyResult> CCItem::ApplyPropertyUpdate(const CIPUP&) { return nullptr; }
std::shared_ptr<CCmdMsgResultItem> CCItem::OnCommand(int) { return nullptr; }
void CCItem::ExecuteCommand(int) {}
bool CCItem::UpdateCommandUI(int, CCmdUI&) const { return false; }
int CCItem::GetContextMenu() const { return CCMenu::Default; }
int CCItem::GetContextSubMenu() const { return 0; }

std::shared_ptr<COleDropHitTestResultItem> CCItem::QueryDrop(const QMimeData&, const CHitTestParam&) const
{
    return nullptr;
}

bool CCItem::AcceptsDropAt(const std::shared_ptr<COleDropHitTestResultItem>&) const { return false; }
bool CCItem::ApplyDrop(const QMimeData&, const std::shared_ptr<COleDropHitTestResultItem>&) { return false; }
void CCItem::DrawDropCaret(QPainter&, const CCHandleContext&, const std::shared_ptr<COleDropHitTestResultItem>&) const {}
QString CCItem::GetReconversionText() const { return QString(); }

int CCItem::GetPlacementCursorIndex() const { return CCCursor::PlaceDefault; }
std::shared_ptr<CAllocationModeData> CCItem::BeginPlacement(const QPointF&) { return nullptr; }
bool CCItem::WouldPlacementChange(const std::shared_ptr<CAllocationModeData>&, const QPointF&,
                                  int) const
{
    // As with handle drags, every pointer move counts as a change unless overridden.
    return true;
}
std::shared_ptr<COnDragResultItem> CCItem::TrackPlacement(const std::shared_ptr<CAllocationModeData>&,
                                                          const QPointF&, int)
{
    return nullptr;
}
bool CCItem::OnPlacementKey(const std::shared_ptr<CAllocationModeData>&, const CCKeyInput&)
{
    return false;
}
void CCItem::EndPlacement(const std::shared_ptr<CAllocationModeData>&) {}

void CCItem::CollectPictureIds(QList<qint64>&) const {}
qint64 CCItem::GetPixelCount() const { return 0; }
void CCItem::EmitHtml(CHtmlGenContext&) const {}
void CCItem::PrepareHtml(CHtmlGenContext&) const {}
void CCItem::DescribeInfo(CIndentedJsonWriter&) const {}
