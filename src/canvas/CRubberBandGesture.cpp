/*
 * Drives rubber-band selection. Each pointer step rebuilds the selection from the one saved at the
 * first move, flipping every item wholly inside the band, then announces the change and repaints.
 * Only the selection list and the items' selected flags change, so Cancel can restore the saved
 * list and derive the flags again.
 */
#include "CRubberBandGesture.h"

#include "canvas/CCanvasGestureHost.h"
#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "text/CCTextItem.h"

#include <algorithm>
#include <cmath>

QRectF CCanvasRubberBandRect(const QPointF& press, const QPointF& p)
{
    // Press (10, 20) and pointer (4, 30) give x 4, y 20, width 6, height 10.
    return QRectF(std::min(press.x(), p.x()), std::min(press.y(), p.y()), std::abs(p.x() - press.x()),
                  std::abs(p.y() - press.y()));
}

void CCanvasApplyRubberBand(CCData& data, const std::vector<int>& savedSelection, const QRectF& rect)
{
    const int count = static_cast<int>(data.items.size());
    std::vector<bool> selected(size_t(count), false);
    for (int index : savedSelection) {
        // Saved indices outside the current item list are skipped.
        if (index >= 0 && index < count)
            selected[size_t(index)] = true;
    }
    for (int i = 0; i < count; ++i) {
        CCItem& item = *data.items[size_t(i)];
        if (!item.IsInsideRect(rect))
            continue;
        // Because every step starts from the saved selection, an item the band leaves goes back to
        // its state at the press.
        selected[size_t(i)] = !selected[size_t(i)];
        // A text the band takes is selected as a whole: a caret left from
        // earlier typing does not come back with it.
        if (selected[size_t(i)]) {
            if (auto* text = KindCast<CCTextItem>(&item); text && text->editing)
                text->LeaveEditing();
        }
    }
    // The list is rebuilt directly: items that stay selected keep their point
    // and segment selection while the band moves over them.
    data.selection.clear();
    for (int i = 0; i < count; ++i) {
        data.items[size_t(i)]->m_selected = selected[size_t(i)];
        if (selected[size_t(i)])
            data.selection.push_back(i);
    }
}

void CRubberBandGesture::Step(CCanvasGestureHost& host, const QPointF& press, const QPointF& p, bool moved)
{
    // A press with no move yet leaves the selection alone; the saved list is taken at the first
    // move.
    if (!m_active && !moved)
        return;
    CCData& data = *host.Document().GetData();
    if (!m_active) {
        m_savedSelection = data.selection;
        m_active = true;
    }
    m_rect = CCanvasRubberBandRect(press, p);
    CCanvasApplyRubberBand(data, m_savedSelection, m_rect);
    host.AnnounceChange(CPlexaDoc::HintReplaced);
    host.SelectionChanged();
    host.RequestFullRepaint();
}

void CRubberBandGesture::Release(CCanvasGestureHost& host)
{
    // Only a drag that moved repaints once more; the selection it built stays as it is.
    if (m_active)
        host.RequestFullRepaint();
    m_active = false;
}

void CRubberBandGesture::Cancel(CCanvasGestureHost& host)
{
    if (!m_active)
        return;
    CCData& data = *host.Document().GetData();
    data.selection = m_savedSelection;
    data.SetFlagsFromSelection();
    m_active = false;
    host.AnnounceChange(CPlexaDoc::HintReplaced);
    host.SelectionChanged();
    host.RequestFullRepaint();
}
