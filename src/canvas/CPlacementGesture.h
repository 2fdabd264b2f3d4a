#pragma once

#include "document/CEditTransaction.h"

#include <QPointF>
#include <QString>
#include <memory>

class CAllocationModeData;
class CCanvasGestureHost;
class CCItem;
struct CCKeyInput;

// Placing the palette's item: pressing puts it into the drawing, selected
// alone, in an edit of its own; dragging gives it its extent (or its next
// point); the release keeps it when the item finds it worth keeping.
// Cancelling takes the edit back, so the drawing is as before the press.
class CPlacementGesture
{
public:
    // `press` in canvas units.
    CPlacementGesture(CCanvasGestureHost& host, std::shared_ptr<CCItem> item, const QPointF& press);

    // The status text the item shows while it is placed (may be empty).
    const QString& StatusText() const;
    void Step(CCanvasGestureHost& host, const QPointF& p, int flags, bool moved);
    bool Key(CCanvasGestureHost& host, const CCKeyInput& key);
    // Ends the placement and closes its edit; true when the item was
    // discarded and left the selection.
    bool Release(CCanvasGestureHost& host);

private:
    std::shared_ptr<CCItem> Item() const;

    CEditTransaction m_edit;
    int m_index = -1;
    std::shared_ptr<CAllocationModeData> m_allocation;
};
