/*
 * Implements the inset item, which shows an embedded drawing inside its frame, on screen and in
 * HTML, and stores it as a nested canvas record. Every way of taking a drawing goes through
 * SetDrawing: a project file, TakeData or a stored record. SetDrawing starts a fresh CRenderings
 * block, whose mask and preview are each rendered once, on the first GetMask or GetPreview call
 * from any thread. Loading counts nesting depth per thread so that deeply nested insets are
 * refused.
 */
#include "CCInsetItem.h"

#include "archive/CArchive.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CTransparencyMap.h"
#include "model/CCData.h"
#include "model/CProjectData.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr quint8 kInsetTag = 0xE5;

// Depth of inset records being read on this thread.
thread_local int t_loadDepth = 0;

// Raises the depth for its scope and lowers it in its destructor, so the count is restored even
// when reading throws.
class CDepthGuard
{
public:
    CDepthGuard() { ++t_loadDepth; }
    ~CDepthGuard() { --t_loadDepth; }
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;
};

} // namespace

bool CCInsetItem::InitForTool(int toolIndex) { return toolIndex == CCTool::Project && data != nullptr; }

// A gradient counts as transparent only when every point has alpha 0, so one with no points counts
// as transparent.
bool CCInsetItem::IsFullyTransparent(const CCColorSpec& spec)
{
    if (spec.kind == CCColorSpec::Solid)
        return qAlpha(spec.color) == 0;
    if (spec.kind == CCColorSpec::LinearGradient) {
        for (const CCColorSpec::CGradPoint& p : spec.points) {
            if (qAlpha(p.color) != 0)
                return false;
        }
        return true;
    }
    return true;   // unknown kinds paint nothing
}

QSize CCInsetItem::GetImageSize() const
{
    return data ? QSize(data->width, data->height) : QSize();
}

bool CCInsetItem::TakeData(const std::shared_ptr<const CCData>& drawing, qint64 previewBudget)
{
    if (!drawing)
        return false;
    SetDrawing(drawing, previewBudget);
    // Reads data, which SetDrawing has just set: a 640 x 480 canvas gives the frame (0, 0, 640,
    // 480).
    SetFrame(QRectF(0, 0, data->width, data->height));
    return true;
}

bool CCInsetItem::TakeProjectFile(const QString& path, qint64 previewBudget)
{
    CProjectData project;
    if (!project.LoadFromFile(path) || !project.data)
        return false;
    return TakeData(project.data, previewBudget);
}

void CCInsetItem::SetDrawing(const std::shared_ptr<const CCData>& drawing, qint64 previewBudget)
{
    data = drawing;
    renderCacheId = 0;
    // A new block rather than a reset one: clones holding the old block keep their old drawing's
    // renderings, and the once flags here start unset.
    m_renderings = std::make_shared<CRenderings>();
    m_renderings->previewBudget = previewBudget;
}

std::shared_ptr<const CTransparencyMap> CCInsetItem::GetMask() const
{
    CRenderings* r = m_renderings.get();
    if (!r)
        return nullptr;
    // call_once makes concurrent first callers wait for a single rendering. A null mask (nothing
    // transparent) is a finished result and is not retried. maskBuilt lets IsMaskBuilt answer
    // without the flag.
    std::call_once(r->maskOnce, [this, r] {
        r->mask = RenderMask();
        r->maskBuilt = true;
    });
    return r->mask;
}

std::shared_ptr<CBudgetedImage> CCInsetItem::GetPreview() const
{
    CRenderings* r = m_renderings.get();
    if (!r)
        return nullptr;
    std::call_once(r->previewOnce, [this, r] {
        float width = 0.0f;
        float height = 0.0f;
        r->preview = RenderPreview(r->previewBudget, width, height);
        r->previewBuilt = true;
    });
    return r->preview;
}

bool CCInsetItem::IsMaskBuilt() const { return m_renderings && m_renderings->maskBuilt; }

bool CCInsetItem::IsPreviewBuilt() const { return m_renderings && m_renderings->previewBuilt; }

std::shared_ptr<const CTransparencyMap> CCInsetItem::RenderMask() const
{
    // Renders the whole canvas through PaintContent with no context, and so at full quality. A
    // zero-sized canvas, or an image that fails to allocate, gives null.
    const QSize size = RenderSize(GetImageSize());
    if (size.isEmpty())
        return nullptr;
    const int w = size.width();
    const int h = size.height();
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return nullptr;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        PaintContent(p, QRectF(0, 0, w, h), 1.0, nullptr);
    }
    auto map = std::make_shared<const CTransparencyMap>(image);
    return map->HasTransparency() ? map : nullptr;
}

QSize CCInsetItem::RenderSize(const QSize& natural)
{
    if (natural.width() <= 0 || natural.height() <= 0)
        return QSize();
    // Very large canvases are rendered reduced: the mask then has fewer
    // pixels than the canvas, and hit testing scales each axis by the
    // mask's size.
    const double pixels = double(natural.width()) * natural.height();
    // Example: a 4000 x 3000 canvas (12,000,000 pixels) gets scale sqrt(4194304 / 12000000) ≈
    // 0.5912, so 2364 x 1773. A canvas within the limit keeps scale 1, but its sides are still
    // clamped: 100000 x 10 becomes 4096 x 10.
    const double scale = pixels > kMaxRenderPixels ? std::sqrt(kMaxRenderPixels / pixels) : 1.0;
    const auto side = [scale](int length) {
        return std::clamp(static_cast<int>(std::floor(length * scale)), 1, kMaxRenderSide);
    };
    return QSize(side(natural.width()), side(natural.height()));
}

qint64 CCInsetItem::GetPixelCount() const
{
    qint64 sum = 0;
    if (data) {
        for (const std::shared_ptr<CCItem>& item : data->items)
            sum += item->GetPixelCount();
    }
    return sum;
}

void CCInsetItem::CollectPictureIds(QList<qint64>& ids) const
{
    CCImageItem::CollectPictureIds(ids);
    if (data) {
        for (const std::shared_ptr<CCItem>& item : data->items)
            item->CollectPictureIds(ids);
    }
}

void CCInsetItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCImageItem::DescribeInfo(out);
    out.Member("embeddedItemCount", data ? static_cast<qint64>(data->items.size()) : 0);
}

void CCInsetItem::PaintContent(QPainter& g, const QRectF& rect, double alpha,
                               const CCDrawContext* ctx) const
{
    if (!data || alpha <= 0.0 || data->width <= 0 || data->height <= 0)
        return;
    // Example: a 200 x 100 canvas in a 400 x 200 frame at (10, 20) gives sx = sy = 2. The
    // transforms below send canvas point p to (10, 20) + 2(p + 0.5), so (-0.5, -0.5) lands on (10,
    // 20) and (199.5, 99.5) on (410, 220).
    const double sx = rect.width() / data->width;
    const double sy = rect.height() / data->height;
    const QRectF canvas(-0.5, -0.5, data->width, data->height);

    g.save();
    g.setOpacity(g.opacity() * alpha);
    // Canvas pixel centres sit on integers, so the canvas rectangle starts at
    // -0.5: shift by half a pixel so that it lands exactly on `rect`.
    g.translate(rect.topLeft());
    g.scale(sx, sy);
    g.translate(0.5, 0.5);
    g.setClipRect(canvas, Qt::IntersectClip);
    if (!IsFullyTransparent(data->background))
        g.fillRect(canvas, data->background.CreateBrush(canvas, 0.0f));

    // Embedded items get a copy of the caller's drawing flags; without a context they draw at full
    // quality.
    CCDrawContext inner;
    if (ctx) {
        inner.measuring = ctx->measuring;
        inner.fastDraw = ctx->fastDraw;
        inner.fastDrawDegraded = ctx->fastDrawDegraded;
        inner.fullQuality = ctx->fullQuality;
        inner.renderCache = ctx->renderCache;
        inner.zoom = ctx->zoom;
    } else {
        inner.fullQuality = true;
    }
    // The larger axis scale is folded into the zoom, so the items see the magnification they are
    // drawn at.
    inner.zoom *= std::max(sx, sy);
    for (const std::shared_ptr<CCItem>& item : data->items) {
        // Each label is drawn right after its item, so later items cover earlier labels.
        item->Draw(g, inner);
        item->DrawLabel(g, inner);
    }
    g.restore();
}

void CCInsetItem::SerializeOwn(CArchive& ar)
{
    SerializeRecordHeader(ar, kInsetTag, 0);
    if (ar.IsStoring()) {
        if (!data)
            throw CArchiveException(CArchiveException::Generic, QStringLiteral("inset has no drawing"));
        // The record writer needs a mutable drawing; storing does not change it.
        const_cast<CCData&>(*data).Serialize(ar);
        return;
    }
    // Checked before the guard raises the depth, so 32 nested insets load and the 33rd throws.
    if (t_loadDepth >= kMaxNesting)
        throw CArchiveException(CArchiveException::Generic, QStringLiteral("insets nested too deeply"));
    CDepthGuard guard;
    auto drawing = std::make_shared<CCData>();
    drawing->Serialize(ar);
    // A loaded drawing uses the stored preview setting and, unlike TakeData, leaves the frame as
    // it is.
    SetDrawing(drawing, -1);
}

void CCInsetItem::EmitHtmlContent(CHtmlGenContext& writer) const
{
    if (!data || data->width <= 0 || data->height <= 0)
        return;
    const QRectF rect = GetPaintRect();
    const QRectF canvas(-0.5, -0.5, data->width, data->height);
    CHtmlSavedState saved(writer);
    // The same mapping as on screen: the canvas rectangle onto the frame.
    QTransform m;
    m.translate(rect.x(), rect.y());
    m.scale(rect.width() / data->width, rect.height() / data->height);
    m.translate(0.5, 0.5);
    writer.Transform(m);
    writer.BeginPath();
    writer.Rect(canvas);
    writer.Clip(false);
    // Embedded items write into a context whose canvas is the embedded one, inside the clip set
    // just above.
    CHtmlGenContext inner = writer.WithCanvas(canvas);
    if (!IsFullyTransparent(data->background)) {
        inner.BeginPath();
        inner.Rect(canvas);
        data->background.EmitHtmlFill(inner, canvas, 0.0f);
        inner.Fill();
    }
    for (const std::shared_ptr<CCItem>& item : data->items) {
        item->EmitHtml(inner);
        item->EmitLabelHtml(inner);
    }
}

void CCInsetItem::PrepareHtml(CHtmlGenContext& writer) const
{
    if (!data)
        return;
    // Registration uses the same embedded canvas rectangle that EmitHtmlContent gives the items.
    CHtmlGenContext inner = writer.WithCanvas(QRectF(-0.5, -0.5, data->width, data->height));
    data->background.RegisterHtmlGradient(inner);
    for (const std::shared_ptr<CCItem>& item : data->items) {
        item->PrepareHtml(inner);
        item->PrepareLabelHtml(inner);
    }
}
