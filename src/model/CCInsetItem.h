#pragma once

#include "items/CCImageItem.h"

#include <QSize>
#include <atomic>
#include <memory>
#include <mutex>

class CCColorSpec;
class CCData;

// Another drawing (a whole CCData loaded from a project file) shown in a
// frame as if it were a picture.
class CCInsetItem : public CCImageItem
{
public:
    static constexpr const char* kOpenFailedMessage = "ファイルを開けません";
    // Insets inside insets are loaded to this depth at most; deeper records
    // would only serve to exhaust the stack.
    static constexpr int kMaxNesting = 32;
    // The rendering the mask is built from is reduced to this many pixels,
    // and to this many on either side: the canvas size comes from the file
    // and may claim far more than any output shows.
    static constexpr qint64 kMaxRenderPixels = 4 * 1024 * 1024;
    static constexpr int kMaxRenderSide = 4096;

    CCInsetItem() = default;

    // The embedded drawing, shared by clones (never changed in place).
    std::shared_ptr<const CCData> data;

    // Takes a drawing and sets the frame to (0, 0, canvas width, canvas
    // height); the mask and preview are rendered when first asked for, with
    // `previewBudget` (the stored setting when < 0). False for a missing
    // drawing.
    [[nodiscard]] bool TakeData(const std::shared_ptr<const CCData>& drawing, qint64 previewBudget = -1);
    // Loads a project file (without any document) and takes its drawing;
    // false when it cannot be loaded.
    [[nodiscard]] bool TakeProjectFile(const QString& path, qint64 previewBudget = -1);

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::InsetItem, CCImageItem)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    // Tool 36 makes the item only once a project file was taken.
    bool InitForTool(int toolIndex) override;
    int GetPlacementCursorIndex() const override { return CCCursor::PlaceProject; }
    qint64 GetPixelCount() const override;
    void CollectPictureIds(QList<qint64>& ids) const override;
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    QSize GetImageSize() const override;
    // Rendered on first need, from any thread, once per drawing taken.
    std::shared_ptr<const CTransparencyMap> GetMask() const override;
    std::shared_ptr<CBudgetedImage> GetPreview() const override;
    // Whether the mask / preview were rendered yet (loading renders neither).
    bool IsMaskBuilt() const;
    bool IsPreviewBuilt() const;
    void PaintContent(QPainter& g, const QRectF& rect, double opacity,
                      const CCDrawContext* ctx) const override;
    // The embedded drawing scaled into the frame and clipped to its canvas.
    void EmitHtmlContent(CHtmlGenContext& writer) const override;
    // Registers what the embedded items need (their pictures, colours, fonts).
    void PrepareHtml(CHtmlGenContext& writer) const override;

    // True when the colour paints nothing at all (alpha 0 throughout).
    static bool IsFullyTransparent(const CCColorSpec& spec);
    // The size of the rendering the mask is built from: the canvas, reduced
    // to kMaxRenderPixels and to kMaxRenderSide on either side.
    static QSize RenderSize(const QSize& natural);

protected:
    // Tag 0xE5 version 0, then the embedded canvas record.
    void SerializeOwn(CArchive& ar) override;
    // An embedded drawing's size comes from its file and may be huge; its
    // preview is held to the size of its reduced rendering.
    qint64 PreviewPixelLimit() const override { return kMaxRenderPixels; }

private:
    // Mask and preview of one drawing, each rendered once on first need:
    // loading a file renders nothing (its canvas size may claim far more
    // than is ever shown), hit testing needs only the mask and on-screen
    // drawing only the preview. Shared by clones, which show the same
    // drawing; taking another drawing starts a new one.
    struct CRenderings
    {
        qint64 previewBudget = -1;
        std::once_flag maskOnce;
        std::atomic<bool> maskBuilt = false;
        std::shared_ptr<const CTransparencyMap> mask;
        std::once_flag previewOnce;
        std::atomic<bool> previewBuilt = false;
        std::shared_ptr<CBudgetedImage> preview;
    };

    void SetDrawing(const std::shared_ptr<const CCData>& drawing, qint64 previewBudget);
    // The opaque-pixel mask of a rendering of the embedded drawing (at
    // RenderSize), which is not kept: painting draws the embedded items
    // themselves. Null when nothing is transparent.
    std::shared_ptr<const CTransparencyMap> RenderMask() const;

    std::shared_ptr<CRenderings> m_renderings;
};
