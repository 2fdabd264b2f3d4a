#pragma once

class CIPUP;
class CPlexaCtrl;

// How the canvas window applies a property panel's update record: to the item
// waiting to be placed (no undo step), to the drawing's own settings when
// nothing is selected, or to every selected item. Records of one control
// share a change kind, so a run of edits through that control is one undo
// step; a series of records with `continuing` set stays one open change until
// the record that ends it.
class CPropertyApply
{
public:
    explicit CPropertyApply(CPlexaCtrl& canvas) : m_canvas(canvas) {}

    void Apply(const CIPUP& record);
    // True between the first record of a continuing series and its last one.
    bool IsSeriesOpen() const { return m_seriesOpen; }

private:
    void ApplyToPrototype(const CIPUP& record);
    void ApplyToCanvas(const CIPUP& record);
    void ApplyToSelection(const CIPUP& record);
    void EndSeries(const CIPUP& record, int hint);

    CPlexaCtrl& m_canvas;
    bool m_seriesOpen = false;
};
