/*
 * Binds an image item to a picture in the picture store and paints, saves and exports it.
 * TakePictureFile makes a new stored picture from a file and passes it to TakePicture, which runs
 * AdoptPicture and then sets the frame to the pixel size. Loading runs AdoptPicture alone, so the
 * frame is not reset.
 */
#include "CCBitmapItem.h"

#include "archive/CArchive.h"
#include "htmlwriter/CHtmlGenContext.h"
#include "items/CNBMSItem.h"
#include "items/CNBMSMan.h"
#include "items/CTransparencyMap.h"
#include "platform/CIndentedJsonWriter.h"

#include <QPainter>

namespace {
constexpr quint8 kBitmapTag = 0xE4;
} // namespace

bool CCBitmapItem::InitForTool(int toolIndex)
{
    // The tool alone is not enough: the item counts as made only when a picture was already taken
    // and reports itself usable.
    return toolIndex == CCTool::Picture && picture && picture->IsUsable();
}

bool CCBitmapItem::AdoptPicture(const std::shared_ptr<CNBMSItem>& stored, qint64 previewBudget)
{
    if (!stored)
        return false;
    const QImage bitmap = stored->GetBitmap();
    // Returning here before any field is written keeps the item unchanged on failure.
    if (bitmap.isNull())
        return false;
    picture = stored;
    pixelWidth = bitmap.width();
    pixelHeight = bitmap.height();
    auto map = std::make_shared<const CTransparencyMap>(bitmap);
    // The mask is kept only when the picture has transparent pixels; an opaque picture leaves it
    // null.
    mask = map->HasTransparency() ? map : nullptr;
    renderCacheId = 0;
    BuildPreview(previewBudget);
    return true;
}

bool CCBitmapItem::TakePicture(const std::shared_ptr<CNBMSItem>& stored, qint64 previewBudget)
{
    if (!AdoptPicture(stored, previewBudget))
        return false;
    SetFrame(QRectF(0, 0, pixelWidth, pixelHeight));
    return true;
}

bool CCBitmapItem::TakePictureFile(const QString& path, qint64 previewBudget)
{
    CNBMSMan* store = CNBMSMan::ApplicationStore();
    if (!store)
        return false;
    std::shared_ptr<CNBMSItem> stored = store->NewPicture();
    if (!stored || !stored->FillFromFile(path))
        return false;
    return TakePicture(stored, previewBudget);
}

// Widened to 64 bits before multiplying, so 50000 x 50000 gives 2500000000 instead of overflowing.
qint64 CCBitmapItem::GetPixelCount() const { return qint64(pixelWidth) * pixelHeight; }

void CCBitmapItem::CollectPictureIds(QList<qint64>& ids) const
{
    CCImageItem::CollectPictureIds(ids);
    if (picture)
        ids.append(picture->GetId());
}

void CCBitmapItem::DescribeInfo(CIndentedJsonWriter& out) const
{
    CCImageItem::DescribeInfo(out);
    if (picture) {
        out.Member("pictureName", QString(picture->GetStem() + picture->GetExtension()));
    }
}

void CCBitmapItem::PaintContent(QPainter& g, const QRectF& rect, double alpha,
                                const CCDrawContext*) const
{
    if (!picture || alpha <= 0.0)
        return;
    const QImage bitmap = picture->GetBitmap();
    if (bitmap.isNull())
        return;
    g.save();
    // Multiplies into the painter's current opacity: alpha 0.5 under a painter at 0.5 draws at
    // 0.25.
    g.setOpacity(g.opacity() * alpha);
    g.setRenderHint(QPainter::SmoothPixmapTransform, true);
    g.drawImage(rect, bitmap);
    g.restore();
}

void CCBitmapItem::SerializeOwn(CArchive& ar)
{
    SerializeRecordHeader(ar, kBitmapTag, 0);
    if (ar.IsStoring()) {
        // Storing without a picture throws, since loading always expects a picture record after
        // the header.
        if (!picture)
            throw CArchiveException(CArchiveException::Generic, QStringLiteral("image item has no picture"));
        picture->Serialize(ar);
        return;
    }
    CNBMSMan* store = CNBMSMan::ApplicationStore();
    std::shared_ptr<CNBMSItem> stored = store ? store->NewPicture() : nullptr;
    if (!stored)
        throw CArchiveException(CArchiveException::Generic, QStringLiteral("no picture store"));
    stored->Serialize(ar);   // raises on damaged or undecodable pictures
    if (!AdoptPicture(stored, -1))
        throw CArchiveException(CArchiveException::Generic, QStringLiteral("picture cannot be decoded"));
}

void CCBitmapItem::EmitHtmlContent(CHtmlGenContext& writer) const
{
    // Opacity is in percent: 100 emits no alpha, 50 emits 0.5.
    if (opacity != 100.0f)
        writer.GlobalAlpha(opacity / 100.0f);
    writer.DrawImage(this, GetPaintRect());
}

void CCBitmapItem::PrepareHtml(CHtmlGenContext& writer) const
{
    // Registration is keyed by this item, the same key EmitHtmlContent passes to DrawImage.
    if (picture)
        writer.RegisterImage(this, picture->GetFilePath(),
                             picture->GetStem() + picture->GetExtension());
}
