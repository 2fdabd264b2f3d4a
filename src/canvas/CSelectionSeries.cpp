#include "CSelectionSeries.h"

#include "document/CPlexaDoc.h"
#include "model/CCData.h"
#include "model/CCGlueLinks.h"

#include <cmath>

bool CSelectionSeries::Open(Kind kind)
{
    if (m_edit.IsOpen())
        return m_kind == kind;
    if (!m_doc.GetData()->HasSelection())
        return false;
    m_kind = kind;
    m_edit = m_doc.OpenEdit(kind == Kind::Rotation ? CCChangeKind::Rotation : CCChangeKind::Scaling,
                            CPlexaDoc::EditScope::Selection);
    QPointF sum;
    const std::vector<std::shared_ptr<CCItem>> selected = m_edit.Data().GetSelectedItems();
    for (const std::shared_ptr<CCItem>& item : selected)
        sum += item->GetCenter();
    m_pivot = selected.empty() ? QPointF() : sum / double(selected.size());
    // Turned or scaled lines leave the items that are not turned with them.
    CCGlueLinks::DetachFromUnselected(m_edit.Data());
    return true;
}

bool CSelectionSeries::Finish(bool last)
{
    m_edit.FollowGlue();
    if (!last)
        return true;
    m_edit.Commit();
    return false;
}

bool CSelectionSeries::Rotate(float step, bool last)
{
    if (!std::isfinite(step) || !Open(Kind::Rotation)) {
        if (last && IsRotationOpen())
            m_edit.Commit();
        return false;
    }
    const std::vector<std::shared_ptr<CCItem>> selected = m_edit.Data().GetSelectedItems();
    for (const std::shared_ptr<CCItem>& item : selected) {
        if (selected.size() == 1)
            item->Rotate(step);
        else
            item->RotateAbout(m_pivot, step);
    }
    return Finish(last);
}

bool CSelectionSeries::Scale(float factor, bool last)
{
    // A factor that is not a positive finite number would collapse or mirror
    // the items; the bar never sends one, and one from elsewhere is ignored.
    if (!(factor > 0.0f) || !std::isfinite(factor) || !Open(Kind::Scaling)) {
        if (last && IsScalingOpen())
            m_edit.Commit();
        return false;
    }
    for (const std::shared_ptr<CCItem>& item : m_edit.Data().GetSelectedItems())
        item->ScaleAbout(m_pivot, factor);
    return Finish(last);
}
