#pragma once

#include "output/CClipboardMimeData.h"

#include <QPointF>
#include <memory>
#include <vector>

class CCData;
class CCItem;
class CPlexaDoc;

// Items dragged out of a drawing of this program. A drop inside this process
// takes the items themselves from this object; any other program (or another
// instance) reads the formats a copy offers: the items, pictures, SVG and the
// picture file.
class CCanvasItemMimeData : public CClipboardMimeData
{
    Q_OBJECT

public:
    // `fileFolder`: where the picture file is written when a reader asks for
    // it (no file format when empty).
    CCanvasItemMimeData(std::shared_ptr<const CCData> drawing, const CPlexaDoc* source,
                        QString fileFolder = QString());

    const CPlexaDoc* Source() const { return m_source; }

private:
    const CPlexaDoc* m_source = nullptr;
};

// What a drop offers the canvas: whether it can become items, and which
// effects its source allows.
struct CCanvasDropOffer
{
    bool insertable = false;
    bool copy = false;
    bool move = false;

    // The effect of a drop: both allowed → copy with Ctrl, else move; only
    // one allowed → that one; none → Qt::IgnoreAction.
    Qt::DropAction Effect(bool ctrl) const;
    // The offer cut to what the drag's source allows (a drag out of a
    // drawing offers only copying).
    CCanvasDropOffer Within(Qt::DropActions possible) const;
};

namespace CCanvasDrop {

// Classifies dropped data once per drag. Items of this program dragged from
// any of its drawings offer copy and move; anything else is what
// CCDataGetter allows for it (items, text, accepted files, pictures).
CCanvasDropOffer Classify(const QMimeData& data);

// The items a drop gives. Items dragged inside this process are fresh copies
// moved so that the centre of their bounds lands on `centre` (canvas units);
// anything else is read by CCDataGetter and placed for `centre` and
// `current` (the drawing dropped onto), weighed against `maxPixels`. Empty
// when the data gives none.
std::vector<std::shared_ptr<CCItem>> TakeItems(const QMimeData& data, const QPointF& centre,
                                               const CCData* current, qint64 maxPixels);

} // namespace CCanvasDrop
