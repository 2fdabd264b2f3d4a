#pragma once

#include "document/CEditTransaction.h"

class CCItem;
class CIPUP;
class CPlexaDoc;

// How the document applies a property panel's update record: to the item
// waiting to be placed (no undo step), to the drawing's own settings when
// nothing is selected, or to every selected item. Records of one control
// share a change kind, so a run of edits through that control is one undo
// step; a series of records with `continuing` set holds one open edit until
// the record that ends it.
class CPropertyEdit
{
public:
    explicit CPropertyEdit(CPlexaDoc& doc) : m_doc(doc) {}

    void Apply(const CIPUP& record);
    // True between the first record of a continuing series and its last one.
    bool IsSeriesOpen() const { return m_series.IsOpen(); }
    // Forgets a series whose drawing was replaced (a new or opened file).
    void Reset() { m_series = CEditTransaction(); }

private:
    void ApplyToPrototype(const CIPUP& record);
    void ApplyToCanvas(const CIPUP& record);
    void ApplyToSelection(const CIPUP& record);
    void EndSeries(const CIPUP& record);
    bool CaretShownIn(const CCItem& item) const;

    CPlexaDoc& m_doc;
    CEditTransaction m_series;
};
