#pragma once

#include "document/CEditTransaction.h"

#include <QPointF>

class CPlexaDoc;

// Turning or scaling the selection step by step from the view bars. The first
// step of a series opens one edit (undo kind 2 for turning, 3 for scaling)
// with the selection cloned and fixes the pivot at the selected items' common
// centre; the last step commits it. A series of one kind ignores steps of the
// other until it ends.
class CSelectionSeries
{
public:
    explicit CSelectionSeries(CPlexaDoc& doc) : m_doc(doc) {}

    // step in hundredths of a degree; factor > 0. Answers whether the
    // drawing changed and the series is still open (the window repaints).
    bool Rotate(float step, bool last);
    bool Scale(float factor, bool last);

    bool IsRotationOpen() const { return m_edit.IsOpen() && m_kind == Kind::Rotation; }
    bool IsScalingOpen() const { return m_edit.IsOpen() && m_kind == Kind::Scaling; }

private:
    enum class Kind { Rotation, Scaling };

    // Opens the series of `kind` unless it is open; false when the other
    // kind's series is open or nothing is selected.
    bool Open(Kind kind);
    bool Finish(bool last);

    CPlexaDoc& m_doc;
    Kind m_kind = Kind::Rotation;
    CEditTransaction m_edit;
    QPointF m_pivot;               // canvas units, fixed while the series is open
};
