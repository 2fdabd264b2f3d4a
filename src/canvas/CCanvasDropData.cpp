/*
 * Turns the items of a drawing into drag data and turns dropped data back into items.
 * CCanvasItemMimeData is clipboard data that also remembers its source document and uses a picture
 * file name of its own. Classify works out once what a drop offers. Within cuts that offer down to
 * what the drag's source allows, and Effect then picks the action from Ctrl. TakeItems gives the
 * items: fresh duplicates when the data comes from this process, otherwise whatever CCDataGetter
 * reads from it.
 */
#include "CCanvasDropData.h"

#include "document/CCDataGetter.h"
#include "items/CCItem.h"
#include "model/CCData.h"

CCanvasItemMimeData::CCanvasItemMimeData(std::shared_ptr<const CCData> drawing, const CPlexaDoc* source,
                                         QString fileFolder)
    : CClipboardMimeData(std::move(drawing), std::move(fileFolder)), m_source(source)
{
    // A drag never replaces the picture file that the clipboard may name.
    SetPictureFileName(QLatin1String(kFileStem) + QStringLiteral(".drag.png"));
}

Qt::DropAction CCanvasDropOffer::Effect(bool ctrl) const
{
    if (!insertable)
        return Qt::IgnoreAction;
    if (copy && move)
        return ctrl ? Qt::CopyAction : Qt::MoveAction;
    if (copy)
        return Qt::CopyAction;
    if (move)
        return Qt::MoveAction;
    return Qt::IgnoreAction;
}

CCanvasDropOffer CCanvasDropOffer::Within(Qt::DropActions possible) const
{
    CCanvasDropOffer offer = *this;
    offer.copy = copy && possible.testFlag(Qt::CopyAction);
    offer.move = move && possible.testFlag(Qt::MoveAction);
    // The drop stays insertable only while some effect is left. For example, an offer of both copy
    // and move, cut to Qt::CopyAction, keeps copy only, and Effect then gives CopyAction whether
    // or not Ctrl is held.
    offer.insertable = insertable && (offer.copy || offer.move);
    return offer;
}

CCanvasDropOffer CCanvasDrop::Classify(const QMimeData& data)
{
    CCanvasDropOffer offer;
    const auto* own = qobject_cast<const CCanvasItemMimeData*>(&data);
    if (own && own->Drawing() && !own->Drawing()->items.empty()) {
        offer.insertable = true;
        offer.copy = true;
        offer.move = true;
        return offer;
    }
    // This program's own data with no items offers nothing; it is not handed on to CCDataGetter.
    if (own)
        return offer;
    const int effects = CCDataGetter(data).AllowedEffects();
    offer.copy = (effects & CCDataGetter::EffectCopy) != 0;
    offer.move = (effects & CCDataGetter::EffectMove) != 0;
    offer.insertable = offer.copy || offer.move;
    return offer;
}

std::vector<std::shared_ptr<CCItem>> CCanvasDrop::TakeItems(const QMimeData& data, const QPointF& centre,
                                                            const CCData* current, qint64 maxPixels)
{
    std::vector<std::shared_ptr<CCItem>> items;
    const auto* own = qobject_cast<const CCanvasItemMimeData*>(&data);
    if (!own) {
        CCDataGetter getter(data, maxPixels);
        return getter.GetItems(centre, current).items;
    }
    if (!own->Drawing())
        return items;
    QRectF bounds;
    for (const std::shared_ptr<CCItem>& item : own->Drawing()->items) {
        // The items are duplicated, so the drawing that was dragged from keeps its own items. Each
        // duplicate also starts out unselected.
        std::shared_ptr<CCItem> copy = item->Duplicate();
        copy->m_selected = false;
        const QRectF b = copy->GetBounds();
        // Items whose bounds are not valid take no part in the union. If no item has valid bounds,
        // the shift stays zero.
        if (b.isValid())
            bounds = bounds.isValid() ? bounds.united(b) : b;
        items.push_back(std::move(copy));
    }
    // For example, if the union's centre is at (50,50) and the drop centre is at (120,80), every
    // item moves by (70,30).
    const QPointF shift = bounds.isValid() ? centre - bounds.center() : QPointF();
    for (const std::shared_ptr<CCItem>& item : items)
        item->MoveBy(shift.x(), shift.y());
    return items;
}
