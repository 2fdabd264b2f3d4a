#pragma once

#include "items/CCLocationInfo.h"
#include "lines/CCLineItemBase.h"

#include <functional>

class CLocationInfoDialog;
class QWidget;

// Shows the coordinate dialogs for the items' command 32938: the frame
// dialogs of the closed shapes and images, the segment dialogs and the point
// dialog of lines. Every dialog is modal over `parent`.
class CLocationInfoEditor : public CCLocationEditor, public CCLineCoordinateEditor
{
public:
    // Runs a dialog and answers its result; by default exec(). Tests hand in
    // a runner that types into the real dialog before closing it.
    using Runner = std::function<int(CLocationInfoDialog& dialog)>;

    explicit CLocationInfoEditor(QWidget* parent, Runner runner = {});

    bool EditLocation(CCLocationInfo& info) override;
    bool EditStraight(QPointF& p0, QPointF& p1) override;
    bool EditArc(QPointF& p0, QPointF& p1, double& angleDegrees) override;
    bool EditBezier(QPointF& p0, QPointF& p1, QPointF& c1, QPointF& c2) override;
    bool EditPoint(QPointF& p, bool& moveWholeLine) override;

private:
    // Runs `dialog`; true when it closed with OK after a change.
    bool Run(CLocationInfoDialog& dialog);

    QWidget* m_parent;
    Runner m_runner;
};
