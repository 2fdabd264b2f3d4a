#pragma once

#include "items/CCImageItem.h"

class CNBMSItem;

// A picture from the picture store shown in a frame.
class CCBitmapItem : public CCImageItem
{
public:
    static constexpr const char* kLoadFailedMessage = "画像をロードできません。";

    CCBitmapItem() = default;

    // Picture size in pixels, read from the decoded picture.
    qint32 pixelWidth = 0;
    qint32 pixelHeight = 0;
    // The stored picture, shared by clones (never changed in place).
    std::shared_ptr<CNBMSItem> picture;

    // Takes a usable stored picture: pixel size, mask, preview and the frame
    // (0, 0, pixel width, pixel height). False for a missing or undecodable
    // picture (the item is left unchanged).
    [[nodiscard]] bool TakePicture(const std::shared_ptr<CNBMSItem>& stored, qint64 previewBudget = -1);
    // Copies `path` into the application's picture store and takes it; false
    // when the store is missing or the file is not a decodable picture.
    [[nodiscard]] bool TakePictureFile(const QString& path, qint64 previewBudget = -1);

    int GetTypeId() const override { return kTypeId; }
    PLEXA_ITEM_KIND(CCTypeId::BitmapItem, CCImageItem)
    std::shared_ptr<CCItem> Clone() const override { return CloneAs(*this); }
    // Tool 35 makes the item only once a picture file was taken (the editor
    // asks for the file, see CCImageItemTools).
    bool InitForTool(int toolIndex) override;
    int GetPlacementCursorIndex() const override { return CCCursor::PlacePicture; }
    qint64 GetPixelCount() const override;
    void CollectPictureIds(QList<qint64>& ids) const override;
    void DescribeInfo(CIndentedJsonWriter& out) const override;

    QSize GetImageSize() const override { return QSize(pixelWidth, pixelHeight); }
    void PaintContent(QPainter& g, const QRectF& rect, double opacity,
                      const CCDrawContext* ctx) const override;
    // Global alpha (when not opaque) and the registered picture in the frame.
    void EmitHtmlContent(CHtmlGenContext& writer) const override;
    // Registers the stored picture's file under its original name.
    void PrepareHtml(CHtmlGenContext& writer) const override;

protected:
    // Tag 0xE4 version 0, then the picture record. Loading makes a new stored
    // picture in the application's store.
    void SerializeOwn(CArchive& ar) override;

private:
    // Size, mask and preview from the stored picture.
    bool AdoptPicture(const std::shared_ptr<CNBMSItem>& stored, qint64 previewBudget);
};
