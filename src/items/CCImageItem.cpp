/*
 * Picture item. Its frame record is x, y, width and height plus a rotation in hundredths of a
 * degree, and it also carries opacity and two flips. It is painted rotated about the frame centre
 * with a half-pixel offset. Painting chooses a budgeted preview, a render-cache bitmap keyed by
 * size and zoom, or the content itself. renderCacheId links the item to its cache entry and is
 * reset whenever a copy or an opacity change needs a new entry. Hit tests, handle drags and
 * placement work on unrotated points, and a drag keeps a pending frame in the hit result until
 * ApplyHandleDrag commits it.
 */
#include "CCImageItem.h"

#include "archive/CArchive.h"
#include "archive/CNCacheMan.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CAllocationModeData_ImageItem.h"
#include "items/CCConnection.h"
#include "items/CCFrameHandles.h"
#include "items/CCFrameRecord.h"
#include "items/CCGeometry.h"
#include "items/CCmdMsgResultItem.h"
#include "items/CCRectItemBase.h"
#include "items/CDrawResources.h"
#include "items/CGridSettings.h"
#include "items/CHitTestResultImageItem.h"
#include "items/CIPUP.h"
#include "items/COnDragResultItem.h"
#include "items/COnMouseSelectResultItem.h"
#include "items/CPixelsRealTime.h"
#include "items/CTransparencyMap.h"
#include "platform/CIndentedJsonWriter.h"
#include "platform/CProfile.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {

// Tag of the frame record, which sits between the property data and the item's own data.
constexpr quint8 kFrameTag = 0xE3;

double ClampedOpacity(float percent)
{
    // Opacity is a percentage: 150 gives 1.0 and -5 gives 0.0.
    return std::clamp(percent / 100.0, 0.0, 1.0);
}

// Clip bounds of the painter in its current logical coordinates; empty
// (no culling) without a device.
QRectF ClipBounds(const QPainter& g) { return CCFrameHandles::PaintableRect(g, QRectF()); }

// Axis-aligned box of `rect` turned about `centre` by `degrees`.
QRectF RotatedBoundsAbout(const QRectF& rect, const QPointF& centre, double degrees)
{
    // An exact zero angle returns the rectangle without rotating its corners.
    if (degrees == 0.0)
        return rect;
    QPolygonF polygon;
    for (const QPointF& p : {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()})
        polygon << CCGeometry::RotatePoint(p, centre, degrees);
    return polygon.boundingRect();
}

} // namespace

void CCImageItem::SetFrame(const QRectF& frame) { CCFrameRecord::SetFrame(*this, frame); }

bool CCImageItem::HasProperty(QStringView className) const
{
    return className == u"CCImageProperty";
}

// The cast goes through the CCImageProperty base, so the pointer refers to that base inside this
// object.
CCItemProperty* CCImageItem::GetProperty() { return static_cast<CCImageProperty*>(this); }

std::shared_ptr<CCItem> CCImageItem::Duplicate() const
{
    std::shared_ptr<CCItem> copy = CCItem::Duplicate();
    // A duplicate may be changed independently of this item: it needs a
    // render-cache entry of its own.
    static_cast<CCImageItem&>(*copy).renderCacheId = 0;
    return copy;
}

void CCImageItem::Serialize(CArchive& ar)
{
    // Order: property data, frame header, the five frame floats, then own data. Reading follows
    // the same order.
    SerializeProperty(ar);
    SerializeRecordHeader(ar, kFrameTag, 0);
    CCFrameRecord::Serialize(*this, ar);
    SerializeOwn(ar);
}

std::shared_ptr<CCItem> CCImageItem::FinishPlacement(const std::shared_ptr<CCItem>& self)
{
    // Returning null discards a placement that left no area, including a zero-width or zero-height
    // frame.
    if (width <= 0.0f || height <= 0.0f)
        return nullptr;
    return self;
}

QRectF CCImageItem::FrameInUse(const std::shared_ptr<CHitTestResultItem>& hot) const
{
    const auto hit = KindCast<CHitTestResultImageItem>(hot);
    // While a handle drag is pending, drawing and redraw areas follow the dragged frame rather
    // than the stored one.
    if (hit && hit->pending)
        return CCFrameHandles::PendingFrame(*hit);
    return GetFrame();
}

void CCImageItem::Draw(QPainter& g, const CCDrawContext& ctx) const
{
    const QRectF frame = FrameInUse(ctx.dragHit);
    // The negated form also rejects NaN sizes.
    if (!(frame.width() > 0.0) || !(frame.height() > 0.0))
        return;
    // The picture is drawn half a pixel up and left, and the centre below is shifted the same way,
    // so it stays the centre of paintRect.
    const QRectF paintRect = frame.translated(-0.5, -0.5);
    const QPointF centre(x + width / 2.0 - 0.5, y + height / 2.0 - 0.5);

    // Cull: the rotated frame with a margin of one picture pixel against the
    // clip grown by one pixel.
    const QSize natural = GetImageSize();
    // Canvas units per picture pixel. A 200-wide frame showing a 100-pixel-wide picture gives mx =
    // 2. An unknown natural size gives no margin.
    const double mx = natural.width() > 0 ? frame.width() / natural.width() : 0.0;
    const double my = natural.height() > 0 ? frame.height() / natural.height() : 0.0;
    const QRectF clip = ClipBounds(g);
    // An empty clip means there is no device to cull against, so painting always continues.
    if (!clip.isEmpty()) {
        const QRectF bounds = RotatedBoundsAbout(paintRect.adjusted(-mx, -my, mx, my), centre,
                                                 rotation / 100.0);
        if (!clip.adjusted(-1, -1, 1, 1).intersects(bounds))
            return;
    }

    g.save();
    // The rotation is passed in hundredths of a degree.
    CCFrameHandles::Rotate(g, centre, rotation);
    if (flipHorizontal || flipVertical) {
        // The flip is added after the rotation on the painter, so the content is mirrored about
        // the frame centre in its own axes and then turned.
        const QPointF mirror = paintRect.center();
        g.translate(mirror);
        g.scale(flipHorizontal ? -1.0 : 1.0, flipVertical ? -1.0 : 1.0);
        g.translate(-mirror);
    }
    PaintChosen(g, ctx, paintRect);
    g.restore();
}

void CCImageItem::PaintChosen(QPainter& g, const CCDrawContext& ctx, const QRectF& paintRect) const
{
    const double alpha = ClampedOpacity(opacity);
    // Pictures small enough to paint in time, printing and export, and
    // painters without a document cache always paint the content itself.
    std::shared_ptr<CBudgetedImage> held;
    // Full-quality painting, and painters without a render cache, never look at the preview.
    if (!ctx.fullQuality && ctx.renderCache)
        held = GetPreview();
    const QImage previewImage = held ? held->Get() : QImage();
    // With no preview image, the content is painted directly, whatever the other flags are.
    if (previewImage.isNull()) {
        PaintContent(g, paintRect, alpha, &ctx);
        return;
    }
    const bool quick = ctx.fastDraw || ctx.selectedInSeries;
    // Fast drawing, series selection and handle drags stretch the preview over the frame instead
    // of building cache bitmaps.
    if (quick || ctx.dragHit) {
        g.save();
        g.setOpacity(g.opacity() * alpha);
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        g.drawImage(paintRect, previewImage);
        g.restore();
        // The caller is told that fast drawing used a reduced image.
        if (ctx.fastDraw && ctx.fastDrawDegraded)
            *ctx.fastDrawDegraded = true;
        return;
    }

    CNCacheMan& cache = *ctx.renderCache;
    const QSize natural = GetImageSize();
    // The zoom is a percentage, so 50 halves the on-screen size.
    const double scale = ctx.zoom / 100.0;
    const double screenW = paintRect.width() * scale;
    const double screenH = paintRect.height() * scale;
    const auto paintCached = [&](float keyW, float keyH, float keyZoom, double w, double h) {
        // The cache id is taken on first use and kept until a copy or an opacity change resets it.
        if (renderCacheId == 0)
            renderCacheId = cache.NewId();
        QImage bitmap = cache.Lookup(renderCacheId, keyW, keyH, keyZoom);
        if (bitmap.isNull()) {
            bitmap = QImage(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)),
                            QImage::Format_ARGB32_Premultiplied);
            // If the bitmap cannot be allocated, the lambda returns false and the content is
            // painted directly at the end.
            if (bitmap.isNull())
                return false;
            bitmap.fill(Qt::transparent);
            QPainter p(&bitmap);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.setRenderHint(QPainter::Antialiasing, true);
            // A fresh context carries only the zoom and measuring flag and is marked full quality
            // for the off-screen rendering.
            CCDrawContext inner;
            inner.zoom = ctx.zoom;
            inner.measuring = ctx.measuring;
            inner.fullQuality = true;
            PaintContent(p, QRectF(0, 0, w, h), alpha, &inner);
            p.end();
            cache.Store(renderCacheId, CNCacheMan::CEntry{keyW, keyH, keyZoom, bitmap});
        }
        // The bitmap is rounded up; its extra edge is clear, so it maps back
        // at the scale it was made for.
        g.save();
        g.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Example: w = 100.4 gives a 101-pixel bitmap. Over a 50-wide paintRect it is drawn 101 *
        // 50 / 100.4 ≈ 50.3 wide, so the clear extra column scales with the rest.
        g.drawImage(QRectF(paintRect.topLeft(),
                           QSizeF(bitmap.width() * paintRect.width() / w,
                                  bitmap.height() * paintRect.height() / h)),
                    bitmap);
        g.restore();
        return true;
    };
    // Example: natural size 400x300 in a 400x300 frame at zoom 50 gives 200x150 on screen, smaller
    // in both axes, so a pre-scaled bitmap is used.
    if (screenW < natural.width() && screenH < natural.height()) {
        // Shown smaller than the picture: a bitmap pre-scaled to the screen.
        if (paintCached(width, height, static_cast<float>(ctx.zoom), screenW, screenH))
            return;
    } else if (alpha < 1.0) {
        // Shown at least at full size but faded: the opacity baked into a
        // full-size bitmap. Keyed at the natural size and 100 %, which a
        // pre-scaled entry can never have (it is strictly smaller).
        if (paintCached(float(natural.width()), float(natural.height()), 100.0f,
                        natural.width(), natural.height()))
            return;
    } else if (renderCacheId != 0) {
        // An opaque picture at or above full size needs no cached bitmap, so any old entry is
        // dropped and the content is painted directly.
        cache.Remove(renderCacheId);
    }
    PaintContent(g, paintRect, alpha, &ctx);
}

void CCImageItem::EmitHtml(CHtmlGenContext& writer) const
{
    if (rotation != 0.0f || flipHorizontal || flipVertical) {
        const QPointF centre(x - 0.5 + width / 2.0, y - 0.5 + height / 2.0);
        QTransform m;
        m.translate(centre.x(), centre.y());
        // The matrix is built as translate, rotate, scale, translate back. Points are therefore
        // flipped about the centre, then rotated, matching the order used by Draw.
        m.rotate(rotation / 100.0);
        m.scale(flipHorizontal ? -1.0 : 1.0, flipVertical ? -1.0 : 1.0);
        m.translate(-centre.x(), -centre.y());
        // Mirroring a right-angle turn leaves negative zeros; write them as 0.
        m = QTransform(m.m11() + 0.0, m.m12() + 0.0, m.m21() + 0.0, m.m22() + 0.0, m.dx() + 0.0,
                       m.dy() + 0.0);
        // The saved state removes the transform once the content has been written.
        CHtmlSavedState saved(writer);
        writer.Transform(m);
        EmitHtmlContent(writer);
    } else {
        EmitHtmlContent(writer);
    }
    // Global alpha is reset after the content, outside any saved state, so later items start fully
    // opaque.
    writer.GlobalAlpha(1.0f);
}

QRectF CCImageItem::GetRedrawRect(const CCHandleContext& view,
                                  const std::shared_ptr<CHitTestResultItem>& hot) const
{
    const CDrawResources& resources = CDrawResources::Get();
    // The handle size in window pixels is converted to canvas units and halved, plus one. Example:
    // size 10, allowance 2, zoom 200 gives 12 / 2 / 2 + 1 = 4.
    const double margin = (resources.handleSize + resources.handleOutlineAllowance)
            / (view.zoom / 100.0) / 2.0
        + 1.0;
    const QRectF frame = FrameInUse(hot).translated(-0.5, -0.5).adjusted(-margin, -margin, margin,
                                                                            margin);
    const QPointF centre(x + width / 2.0 - 0.5, y + height / 2.0 - 0.5);
    return RotatedBoundsAbout(frame, centre, rotation / 100.0);
}

QRectF CCImageItem::GetBounds() const
{
    // The paint rectangle is rotated about its own centre.
    return CCGeometry::RotatedBounds(GetPaintRect(), rotation / 100.0);
}

bool CCImageItem::GetConnectionFrame(CCConnectionFrame& out) const
{
    out.rect = GetFrame();
    out.pivot = out.rect.center();
    // The connection frame is the unshifted frame, turned about its centre in degrees.
    out.degrees = rotation / 100.0;
    return true;
}

void CCImageItem::MoveBy(double dx, double dy) { CCFrameRecord::MoveBy(*this, dx, dy); }

QPointF CCImageItem::GetPosition() const { return QPointF(x, y); }

void CCImageItem::SetPosition(const QPointF& p) { CCFrameRecord::SetPosition(*this, p); }

QPointF CCImageItem::GetCenter() const { return CCFrameRecord::Centre(*this); }

bool CCImageItem::GetRotation(float& out) const
{
    out = rotation;
    return true;
}

void CCImageItem::RotateAbout(const QPointF& pivot, float angle)
{
    CCFrameRecord::RotateAbout(*this, pivot, angle);
}

void CCImageItem::ScaleAbout(const QPointF& pivot, double f)
{
    CCFrameRecord::ScaleAbout(*this, pivot, f);
}

std::shared_ptr<CUpdatePropertyResult> CCImageItem::ApplyPropertyUpdate(const CIPUP& update)
{
    const float before = opacity;
    std::shared_ptr<CUpdatePropertyResult> result = CCImageProperty::ApplyPropertyUpdate(update);
    // Cached renderings have the opacity baked in and are keyed by size and
    // zoom only: a new opacity needs an entry of its own. The snapshot taken
    // before this change keeps the old key and its entry.
    if (opacity != before)
        renderCacheId = 0;
    return result;
}

double CCImageItem::GetNaturalAspect() const
{
    const QSize natural = GetImageSize();
    if (natural.width() <= 0 || natural.height() <= 0)
        return 1.0;
    // The aspect is height over width: 400x300 gives 0.75. A picture with no size counts as
    // square.
    return double(natural.height()) / natural.width();
}

bool CCImageItem::AspectDiffers() const
{
    // A zero width is reported as not differing, which avoids dividing by zero below.
    if (width == 0.0f)
        return false;
    // The relative tolerance is 1e-5. A 100x75.1 frame against 0.75 gives a ratio of about
    // 1.00133, so it differs.
    return std::fabs(height / width / GetNaturalAspect() - 1.0) >= 1e-5;
}

bool CCImageItem::SizeDiffers() const
{
    const QSize natural = GetImageSize();
    // Exact float comparison: any fraction left by scaling counts as different.
    return width != float(natural.width()) || height != float(natural.height());
}

std::shared_ptr<CCmdMsgResultItem> CCImageItem::OnCommand(int command)
{
    switch (command) {
    case CCCommand::AdjustAspect:
        // A command is offered only when it would change the frame; otherwise null declines it.
        return AspectDiffers() ? CCmdMsgResultItem::Execute() : nullptr;
    case CCCommand::OriginalSize:
        return SizeDiffers() ? CCmdMsgResultItem::Execute() : nullptr;
    default:
        return nullptr;
    }
}

void CCImageItem::ExecuteCommand(int command)
{
    if (command == CCCommand::AdjustAspect) {
        const double a = GetNaturalAspect();
        // The side that is too long relative to the aspect is shortened. Example: 100x100 with a =
        // 0.75 becomes 100x75, and 100x50 becomes 66.67x50.
        if (height > a * width)
            height = static_cast<float>(a * width);
        else
            width = static_cast<float>(height / a);
    } else if (command == CCCommand::OriginalSize) {
        const QSize natural = GetImageSize();
        width = static_cast<float>(natural.width());
        height = static_cast<float>(natural.height());
    }
}

bool CCImageItem::UpdateCommandUI(int command, CCmdUI& ui) const
{
    switch (command) {
    case CCCommand::AdjustAspect:
        ui.Enable(AspectDiffers());
        return true;
    case CCCommand::OriginalSize:
        ui.Enable(SizeDiffers());
        return true;
    case CCCommand::Coordinates:
        ui.Enable(true);
        return true;
    default:
        return false;
    }
}

int CCImageItem::GetContextMenu() const { return CCMenu::Image; }

void CCImageItem::CollectPictureIds(QList<qint64>& ids) const
{
    // Only an item that has taken a cache id reports it.
    if (renderCacheId != 0)
        ids.append(renderCacheId);
}

void CCImageItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCFrameRecord::Describe(*this, out);
    out.Member("opacity", opacity);
    out.Member("flipHorizontal", flipHorizontal);
    out.Member("flipVertical", flipVertical);
    const QSize natural = GetImageSize();
    out.Member("naturalWidth", natural.width());
    out.Member("naturalHeight", natural.height());
}

QPointF CCImageItem::ToUnrotated(const QPointF& p) const
{
    if (rotation == 0.0f)
        return p;
    const QPointF centre(x + width / 2.0 - 0.5, y + height / 2.0 - 0.5);
    // A negative angle undoes the item's rotation, so the point lands in the unrotated frame.
    return CCGeometry::RotatePoint(p, centre, -rotation / 100.0);
}

bool CCImageItem::HitTestBody(const QPointF& p, double tolerance, double& distance) const
{
    const QRectF rect = GetPaintRect();
    const std::shared_ptr<const CTransparencyMap> map = GetMask();
    if (!map) {
        // Without a mask, the test uses the half-open rectangle, so a point on the right or bottom
        // edge misses.
        if (p.x() >= rect.left() && p.x() < rect.right() && p.y() >= rect.top()
            && p.y() < rect.bottom()) {
            distance = 0.0;
            return true;
        }
        return false;
    }
    // A mask cannot be mapped onto a frame without area.
    if (!(width > 0.0f) || !(height > 0.0f))
        return false;
    // Picture pixels per canvas pixel in each axis; the mask may be smaller
    // than the natural size (large insets are rendered reduced).
    const double sx = map->Width() / double(width);
    // Example: a 200-pixel-wide mask in a 400-wide frame gives sx = 0.5.
    const double sy = map->Height() / double(height);
    // Flips mirror the offset inside the rectangle, so the mask pixel matches the one drawn under
    // the point.
    const double u = (flipHorizontal ? rect.right() - p.x() : p.x() - rect.left()) * sx;
    const double v = (flipVertical ? rect.bottom() - p.y() : p.y() - rect.top()) * sy;
    // Nonfinite offsets, for example from an infinite size ratio, miss rather than reach the
    // integer conversion.
    if (!std::isfinite(u) || !std::isfinite(v))
        return false;
    const qint64 pu = static_cast<qint64>(std::floor(u));
    const qint64 pv = static_cast<qint64>(std::floor(v));
    if (map->IsOpaque(pu, pv)) {
        distance = 0.0;
        return true;
    }
    // The tolerance becomes a box in mask pixels around the point. Any opaque pixel in that box
    // counts as a near hit.
    if (map->AnyOpaqueIn(static_cast<qint64>(std::floor(u - tolerance * sx)),
                          static_cast<qint64>(std::floor(v - tolerance * sy)),
                          static_cast<qint64>(std::floor(u + tolerance * sx)),
                          static_cast<qint64>(std::floor(v + tolerance * sy)))) {
        // A near hit is reported at half the tolerance, not at a measured distance.
        distance = tolerance / 2.0;
        return true;
    }
    return false;
}

QRectF CCImageItem::PlacementFrame(const QPointF& s, const QPointF& pointer, double aspect,
                                   bool centred, bool& flipH, bool& flipV)
{
    QPointF c = pointer;
    if (aspect > 0.0) {
        const double dx = std::fabs(c.x() - s.x());
        const double dy = std::fabs(c.y() - s.y());
        const double signX = c.x() < s.x() ? -1.0 : 1.0;
        const double signY = c.y() < s.y() ? -1.0 : 1.0;
        // Aspect is height over width, and the larger drag component wins. Example: start (0, 0),
        // pointer (100, 30), aspect 0.75: 100 > 40, so y becomes 75, giving 100x75.
        if (dx > dy / aspect)
            c.setY(s.y() + signY * aspect * dx);
        else
            c.setX(s.x() + signX * dy / aspect);
    }
    // Dragging left or up of the start point flips the picture on that axis.
    flipH = c.x() < s.x();
    flipV = c.y() < s.y();
    // When centred, the corner is mirrored through the start: c = (100, 75) gives other = (-100,
    // -75), a 200x150 frame centred on the start.
    const QPointF other = centred ? 2.0 * s - c : s;
    return QRectF(QPointF(std::min(c.x(), other.x()), std::min(c.y(), other.y())),
                  QPointF(std::max(c.x(), other.x()), std::max(c.y(), other.y())));
}

void CCImageItem::BuildPreview(qint64 budget)
{
    // A failed or refused render leaves no preview, and the preview size is zero.
    preview = RenderPreview(budget, previewWidth, previewHeight);
    hasPreview = preview != nullptr;
}

std::shared_ptr<CBudgetedImage> CCImageItem::RenderPreview(qint64 budget, float& width,
                                                          float& height) const
{
    // Sizes are zeroed first, so every null return reports 0x0.
    width = height = 0.0f;
    const QSize natural = GetImageSize();
    if (natural.width() <= 0 || natural.height() <= 0)
        return nullptr;
    // A negative budget means the real-time pixel budget is read from the profile.
    if (budget < 0) {
        CProfile profile;
        budget = CPixelsRealTime::Get(profile);
    }
    double f = CPixelsRealTime::PreviewFactor(natural.width(), natural.height(), budget);
    // A zero factor means no preview is wanted for this size and budget.
    if (f == 0.0)
        return nullptr;
    const qint64 limit = PreviewPixelLimit();
    const double previewPixels = f * natural.width() * f * natural.height();
    // Scaling f by the square root keeps pixels within the limit. Example: limit 1e6 and 4e6
    // pixels gives f * 0.5, which halves each side.
    if (limit > 0 && previewPixels > double(limit))
        f *= std::sqrt(double(limit) / previewPixels);
    const double pw = f * natural.width();
    const double ph = f * natural.height();
    QImage image(static_cast<int>(std::ceil(pw)), static_cast<int>(std::ceil(ph)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    image.fill(Qt::transparent);
    {
        // The painter is scoped so it finishes before the image is moved into the holder.
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setRenderHint(QPainter::Antialiasing, true);
        PaintContent(p, QRectF(0, 0, pw, ph), 1.0, nullptr);
    }
    // A new holder: clones made before keep the preview they had.
    auto held = std::make_shared<CBudgetedImage>();
    held->Set(std::move(image));
    width = static_cast<float>(pw);
    height = static_cast<float>(ph);
    return held;
}

QImage CCImageItem::PreviewImage() const
{
    const std::shared_ptr<CBudgetedImage> held = GetPreview();
    return held ? held->Peek() : QImage();
}

// ---- hit testing, handles, drags and placement ---------------------------------

namespace {

constexpr const char* kImagePlacementText =
    "ドラッグ中  Ctrl:ドラッグ開始点を中心に配置  Alt:グリッド";

std::shared_ptr<CHitTestResultImageItem> AsImageHit(const std::shared_ptr<CHitTestResultItem>& hit)
{
    return KindCast<CHitTestResultImageItem>(hit);
}

} // namespace

std::shared_ptr<CHitTestResultItem> CCImageItem::HitTest(const CHitTestParam& param,
                                                         bool withHandles) const
{
    // Hit tests work in unrotated coordinates. The press point is kept for later drags, which
    // measure from it.
    const QPointF p = ToUnrotated(param.Point());
    auto r = std::make_shared<CHitTestResultImageItem>();
    r->pressX = static_cast<float>(p.x());
    r->pressY = static_cast<float>(p.y());

    // Without handles, only the picture body counts, so a transparent pixel misses.
    if (!withHandles) {
        double d = 0.0;
        if (!HitTestBody(p, param.tolerance, d))
            return nullptr;
        r->OfferDistance(d, CCCursor::Move);
        return r;
    }
    // Handles and the border band are tested only on selected items.
    if (!param.selected)
        return nullptr;

    const QRectF f = GetPaintRect();
    // Resize handles are offered only when this is the sole selected item.
    if (!param.moreThanOneSelected) {
        // The zoom is used as given: pictures have no fallback for a zero zoom.
        const double half = CCFrameHandles::HalfHandle(param.zoom / 100.0);
        if (CCFrameHandles::OfferHandle(*r, f, p, half, rotation))
            return r;
    }

    // With handles, the border band is tested rather than the body.
    const HITTESTRECTFRAMERESULT border = CCRectItemBase::HitTestRectFrame(f, p, param.tolerance);
    if (!border.hit)
        return nullptr;
    r->OfferDistance(border.distance, CCCursor::Move);
    return r;
}

std::shared_ptr<CDrawSelResultItem> CCImageItem::DrawHandles(
    QPainter& g, const CCHandleContext& view, const std::shared_ptr<CHitTestResultItem>& hot) const
{
    const CDrawResources& resources = CDrawResources::Get();
    const double s = view.zoom / 100.0;
    // The frame is converted to window pixels, and the centre uses the same half-pixel shift as
    // Draw.
    const QRectF frame = FrameInUse(hot).translated(-0.5, -0.5);
    const QRectF window(frame.x() * s, frame.y() * s, frame.width() * s, frame.height() * s);
    const QPointF centre((x + width / 2.0 - 0.5) * s, (y + height / 2.0 - 0.5) * s);

    // The clip is grown by half a handle plus one pixel, so handles that overhang the frame are
    // still drawn.
    const double grow = resources.handleSize / 2.0 + 1.0;
    const QRectF clip = ClipBounds(g);
    if (!clip.isEmpty()
        && !clip.adjusted(-grow, -grow, grow, grow)
                .intersects(RotatedBoundsAbout(window, centre, rotation / 100.0)))
        return nullptr;

    g.save();
    CCFrameHandles::Rotate(g, centre, rotation);
    CCFrameHandles::PaintSelection(g, window, !view.multipleSelected);
    g.restore();
    return nullptr;
}

std::shared_ptr<COnMouseSelectResultItem> CCImageItem::OnMouseSelect(
    CPlexaDoc*, const CHitTestParam&, int, const std::shared_ptr<CHitTestResultItem>& hit)
{
    const std::shared_ptr<CHitTestResultImageItem> h = AsImageHit(hit);
    // Only a press on a handle starts a handle drag; a body press returns null.
    if (!h || h->handleId == CCFrameHandle::None)
        return nullptr;
    auto answer = std::make_shared<COnMouseSelectResultItem>();
    answer->handleDrag = true;
    // The undo step is recorded only once the pointer moves.
    answer->undoOnFirstMove = true;
    answer->statusText = QString::fromUtf8(CCFrameHandles::IsCorner(h->handleId)
                                               ? CCRectItemBase::kCornerDragText
                                               : CCRectItemBase::kEdgeDragText);
    return answer;
}

QRectF CCImageItem::DraggedFrame(const CHitTestResultImageItem& hit, const QPointF& pointer,
                                 int keys) const
{
    const QPointF p = ToUnrotated(pointer);
    CCFrameHandles::CDrag drag;
    drag.handleId = hit.handleId;
    // The drag is measured in unrotated coordinates from the stored press point.
    drag.dx = p.x() - hit.pressX;
    drag.dy = p.y() - hit.pressY;
    // The far edges are float sums, as the frame record holds them.
    const float farRight = x + width;
    const float farBottom = y + height;
    drag.committed = {x, y, farRight, farBottom};
    // Unlike rect-framed items, the edges the handle does not move carry on
    // from the pending frame.
    if (hit.pending)
        drag.start = {hit.pendingLeft, hit.pendingTop, hit.pendingRight, hit.pendingBottom};
    else
        drag.start = drag.committed;
    // Centred resizing (Ctrl) scales about the centre of the starting frame.
    drag.centreOf = drag.start;
    drag.ctrl = (keys & CCKeys::Ctrl) != 0;
    drag.shift = (keys & CCKeys::Shift) != 0;
    // Aspect keeping (Shift) gets an aspect only when the frame has area; otherwise it stays at
    // its default.
    if (width != 0.0f && height != 0.0f)
        drag.aspect = double(height) / width;
    drag.fit = CCFrameHandles::CAspectFit::GrowShortSide;
    return CCFrameHandles::Dragged(drag);
}

bool CCImageItem::WouldHandleDragChange(const QPointF& p, int keys,
                                        const std::shared_ptr<CHitTestResultItem>& hit) const
{
    const std::shared_ptr<CHitTestResultImageItem> h = AsImageHit(hit);
    if (!h || h->handleId == CCFrameHandle::None)
        return false;
    // The comparison is against the committed frame, so undoing a move back to it reports no
    // change.
    return DraggedFrame(*h, p, keys) != GetFrame();
}

std::shared_ptr<COnDragResultItem> CCImageItem::TrackHandleDrag(
    const QPointF& p, int keys, const std::shared_ptr<CHitTestResultItem>& hit)
{
    const std::shared_ptr<CHitTestResultImageItem> h = AsImageHit(hit);
    if (!h || h->handleId == CCFrameHandle::None)
        return nullptr;
    const QRectF f = DraggedFrame(*h, p, keys);
    // The frame is only stored in the hit result here; the item itself stays unchanged until
    // ApplyHandleDrag.
    h->pending = true;
    CCFrameHandles::SetPendingFrame(*h, f);
    return COnDragResultItem::Repaint(h->cursorKind);
}

std::shared_ptr<COnDragResultItem> CCImageItem::ApplyHandleDrag(
    const std::shared_ptr<CHitTestResultItem>& hit)
{
    const std::shared_ptr<CHitTestResultImageItem> h = AsImageHit(hit);
    // A release without a tracked move leaves the item unchanged.
    if (!h || !h->pending)
        return nullptr;
    const QPointF oldCentre = GetCenter();
    // Setting the frame moves the centre, so a rotated picture would swing about the new centre.
    SetFrame(CCFrameHandles::PendingFrame(*h));
    if (rotation != 0.0f) {
        // Keep the edges that did not move where they were on the canvas.
        const QPointF shift = CCFrameHandles::RotationShift(GetCenter(), oldCentre, rotation);
        MoveBy(shift.x(), shift.y());
    }
    h->pending = false;
    return COnDragResultItem::Repaint(h->cursorKind);
}

std::shared_ptr<CAllocationModeData> CCImageItem::BeginPlacement(const QPointF& p)
{
    // The start point is snapped to the grid.
    const QPointF s = CGridSettings::Application().SnapPoint(p);
    auto placement = std::make_shared<CAllocationModeData_ImageItem>();
    placement->startX = static_cast<float>(s.x());
    placement->startY = static_cast<float>(s.y());
    placement->statusText = QString::fromUtf8(kImagePlacementText);
    // Placement starts from a zero-size frame at the start point.
    SetFrame(QRectF(s, QSizeF(0, 0)));
    return placement;
}

bool CCImageItem::WouldPlacementChange(const std::shared_ptr<CAllocationModeData>& placement,
                                       const QPointF& p, int) const
{
    const auto data =
        KindCast<CAllocationModeData_ImageItem>(placement);
    if (!data)
        return false;
    const QPointF s(data->startX, data->startY);
    bool flipH = false, flipV = false;
    const QRectF f = PlacementFrame(s, CGridSettings::Application().SnapPoint(p),
                                    GetNaturalAspect(), false, flipH, flipV);
    // Centring is ignored here. Any nonzero extent from the start counts as a change.
    return f.width() != 0.0 || f.height() != 0.0;
}

std::shared_ptr<COnDragResultItem> CCImageItem::TrackPlacement(
    const std::shared_ptr<CAllocationModeData>& placement, const QPointF& p, int keys)
{
    const auto data =
        KindCast<CAllocationModeData_ImageItem>(placement);
    if (!data)
        return nullptr;
    const QPointF s(data->startX, data->startY);
    bool flipH = false, flipV = false;
    SetFrame(PlacementFrame(s, CGridSettings::Application().SnapPoint(p), GetNaturalAspect(),
                            keys & CCKeys::Ctrl, flipH, flipV));
    // flipChanged records whether this move reversed a flip.
    data->flipChanged = flipH != flipHorizontal || flipV != flipVertical;
    flipHorizontal = flipH;
    flipVertical = flipV;
    // moved tells EndPlacement that the user dragged.
    data->moved = true;
    return COnDragResultItem::Repaint();
}

void CCImageItem::EndPlacement(const std::shared_ptr<CAllocationModeData>& placement)
{
    const auto data =
        KindCast<CAllocationModeData_ImageItem>(placement);
    // A drag has already set the frame, so EndPlacement changes nothing.
    if (!data || data->moved)
        return;
    // A click without a drag places the picture at its natural size.
    const QSize natural = GetImageSize();
    // The natural size is placed with its top-left corner at the start point.
    SetFrame(QRectF(data->startX, data->startY, natural.width(), natural.height()));
}
