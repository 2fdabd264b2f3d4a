#pragma once

#include "archive/CImageBudget.h"
#include "items/CCImageProperty.h"
#include "items/CCItem.h"

#include <QImage>
#include <QSize>
#include <memory>

class CHitTestResultImageItem;
class CTransparencyMap;

// Base of the items that show a picture in a (possibly rotated, flipped)
// frame: stored pictures (CCBitmapItem) and inset drawings (CCInsetItem). It
// owns the frame, the opacity and flips, the transparency mask used for hit
// testing, a reduced preview for quick drawing and the item's key in the
// document's image render cache.
class CCImageItem : public CCItem, public CCImageProperty
{
public:
    // Frame on the canvas; the picture is painted into
    // (x - 0.5, y - 0.5, width, height).
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;          // [-18000, 18000], about the frame centre

    // Reduced copy for quick drawing of pictures too large to paint in time,
    // shared by clones. It counts against the image budget; once the budget
    // dropped it the item paints its content instead. Stored pictures fill
    // it (and the mask below) when they take their file; read both through
    // GetPreview and GetMask, which subclasses may answer otherwise.
    bool hasPreview = false;
    std::shared_ptr<CBudgetedImage> preview;
    float previewWidth = 0.0f;      // unrounded preview size in pixels
    float previewHeight = 0.0f;

    // Key in the image render cache; 0 until first needed. A cache key, not
    // model state: assigned while drawing.
    mutable quint32 renderCacheId = 0;
    // Opaque-pixel mask of the picture; null for a picture without
    // transparent pixels.
    std::shared_ptr<const CTransparencyMap> mask;

    QRectF GetFrame() const { return QRectF(x, y, width, height); }
    void SetFrame(const QRectF& frame);
    // Where the picture lands: the frame shifted by half a pixel.
    QRectF GetPaintRect() const { return QRectF(x - 0.5, y - 0.5, width, height); }

    // ---- what subclasses provide ---------------------------------------------
    // Natural size: the picture's pixels, or the inset canvas size.
    virtual QSize GetImageSize() const = 0;
    // Paints the content into `rect` (canvas coordinates of the painter) with
    // `opacity` in [0, 1]. `ctx` is the drawing pass, when there is one.
    virtual void PaintContent(QPainter& g, const QRectF& rect, double opacity,
                              const CCDrawContext* ctx) const = 0;
    // Emits the content's canvas calls (the transform is already written).
    virtual void EmitHtmlContent(CHtmlGenContext& writer) const = 0;

    // ---- CCItem -----------------------------------------------------------------
    PLEXA_ITEM_KIND(CCTypeId::ImageItem, CCItem)
    bool HasProperty(QStringView className) const override;
    CCItemProperty* GetProperty() override;
    std::shared_ptr<CCItem> Duplicate() const override;

    // Image property (tag 0x29), frame (tag 0xE3), then SerializeOwn.
    void Serialize(CArchive& ar) override;
    std::shared_ptr<CCItem> FinishPlacement(const std::shared_ptr<CCItem>& self) override;

    void Draw(QPainter& g, const CCDrawContext& ctx) const override;
    // Dashed frame and, for a single selection, the eight frame handles, on
    // the painted frame (the pending one during a handle drag); window pixels.
    std::shared_ptr<CDrawSelResultItem> DrawHandles(
        QPainter& g, const CCHandleContext& view,
        const std::shared_ptr<CHitTestResultItem>& hot) const override;
    // withHandles: frame handles and border of the selected item; without:
    // the picture's opaque pixels (CHitTestResultImageItem, cursor kind 9).
    std::shared_ptr<CHitTestResultItem> HitTest(const CHitTestParam& param,
                                                bool withHandles) const override;
    QRectF GetRedrawRect(const CCHandleContext& view,
                         const std::shared_ptr<CHitTestResultItem>& hot) const override;
    QRectF GetBounds() const override;
    bool GetConnectionFrame(CCConnectionFrame& out) const override;

    // Frame-handle drags, with the rules of rect-framed items.
    std::shared_ptr<COnMouseSelectResultItem> OnMouseSelect(
        CPlexaDoc* doc, const CHitTestParam& param, int keys,
        const std::shared_ptr<CHitTestResultItem>& hit) override;
    bool WouldHandleDragChange(const QPointF& p, int keys,
                               const std::shared_ptr<CHitTestResultItem>& hit) const override;
    std::shared_ptr<COnDragResultItem> TrackHandleDrag(
        const QPointF& p, int keys, const std::shared_ptr<CHitTestResultItem>& hit) override;
    std::shared_ptr<COnDragResultItem> ApplyHandleDrag(
        const std::shared_ptr<CHitTestResultItem>& hit) override;

    // Placement keeps the picture's aspect; dragging up or left mirrors it and
    // a click places it at its natural size.
    std::shared_ptr<CAllocationModeData> BeginPlacement(const QPointF& p) override;
    bool WouldPlacementChange(const std::shared_ptr<CAllocationModeData>& placement,
                              const QPointF& p, int keys) const override;
    std::shared_ptr<COnDragResultItem> TrackPlacement(
        const std::shared_ptr<CAllocationModeData>& placement, const QPointF& p,
        int keys) override;
    void EndPlacement(const std::shared_ptr<CAllocationModeData>& placement) override;

    void MoveBy(double dx, double dy) override;
    QPointF GetPosition() const override;
    void SetPosition(const QPointF& p) override;
    QPointF GetCenter() const override;
    bool GetRotation(float& out) const override;
    void RotateAbout(const QPointF& pivot, float angle) override;
    void ScaleAbout(const QPointF& pivot, double factor) override;

    std::shared_ptr<CUpdatePropertyResult> ApplyPropertyUpdate(const CIPUP& update) override;
    std::shared_ptr<CCmdMsgResultItem> OnCommand(int command) override;
    void ExecuteCommand(int command) override;
    bool UpdateCommandUI(int command, CCmdUI& ui) const override;
    // Frame and the picture's own size; the frame of a confirmed record
    // with a positive, finite size is taken.
    std::shared_ptr<CCItem> EditLocation(CCLocationEditor& editor) const override;
    int GetContextMenu() const override;

    void CollectPictureIds(QList<qint64>& ids) const override;
    // Rotation and flips as a transform around the content, which the
    // subclass emits; the global alpha is set back to 1 afterwards.
    void EmitHtml(CHtmlGenContext& writer) const override;
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    // ---- geometry shared with hit testing and placement ---------------------
    // Body test at a point already turned into the unrotated frame: opaque
    // pixel under the point -> distance 0; an opaque pixel within `tolerance`
    // (canvas pixels) -> tolerance / 2; without a mask the frame decides.
    bool HitTestBody(const QPointF& unrotated, double tolerance, double& distance) const;
    // Canvas point turned about the frame centre by -rotation.
    QPointF ToUnrotated(const QPointF& p) const;

    // The frame spanned while placing from start `s` to the (snapped) pointer
    // `c`, kept to the natural aspect: with `centred` the start is the centre.
    // flipH/flipV tell whether the pointer lies left of / above the start.
    // The model frame a drag of the handle in `hit` to canvas point `pointer`
    // gives (Shift and Ctrl from `keys`, grid snapping applied).
    QRectF DraggedFrame(const CHitTestResultImageItem& hit, const QPointF& pointer,
                        int keys) const;

    static QRectF PlacementFrame(const QPointF& s, const QPointF& c, double aspect, bool centred,
                                 bool& flipH, bool& flipV);

    // Height / width of the natural size (1 when it has no area).
    double GetNaturalAspect() const;
    bool AspectDiffers() const;
    bool SizeDiffers() const;

    // Builds the preview from the content for budget "PixelsRealTime2" (the
    // stored setting when budget < 0).
    void BuildPreview(qint64 budget = -1);
    // The preview's pixels, or a null image when there is none (any more).
    QImage PreviewImage() const;

    // The mask hit testing reads and the preview quick drawing reads (null
    // when there is none). Stored pictures answer the fields above; a
    // subclass may build them on first need instead, so read them here.
    virtual std::shared_ptr<const CTransparencyMap> GetMask() const { return mask; }
    virtual std::shared_ptr<CBudgetedImage> GetPreview() const
    {
        return hasPreview ? preview : nullptr;
    }

protected:
    CCImageItem() = default;
    CCImageItem(const CCImageItem&) = default;
    CCImageItem& operator=(const CCImageItem&) = default;

    // The subclass's own records after the frame record.
    virtual void SerializeOwn(CArchive& ar) = 0;
    // Most pixels a preview may have; 0 means the preview factor alone
    // decides.
    virtual qint64 PreviewPixelLimit() const { return 0; }
    // A preview rendered from the content for `budget` (the stored setting
    // when < 0), sized in `width` x `height` unrounded pixels; null when the
    // content is small enough to need none.
    std::shared_ptr<CBudgetedImage> RenderPreview(qint64 budget, float& width, float& height) const;
    // The frame a pending handle drag in `hot` proposes, or the current one.
    QRectF FrameInUse(const std::shared_ptr<CHitTestResultItem>& hot) const;
    // Paints the chosen way (preview, cache or directly) into the frame in
    // use; the painter is already rotated and flipped.
    void PaintChosen(QPainter& g, const CCDrawContext& ctx, const QRectF& frame) const;
};
