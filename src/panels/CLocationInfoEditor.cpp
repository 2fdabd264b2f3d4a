/*
 * Implements the coordinate editor for items and line segments on top of CLocationInfoDialog. Each
 * Edit method builds a form for its shape, runs the dialog through Run and, on an accepted change,
 * copies the form's values back into the caller's references and answers true. Run uses the
 * injected runner when one was given, otherwise exec(). The segment methods also compare the
 * read-back values with their inputs, since any typing sets the form's changed flag even when the
 * same numbers are typed back.
 */
#include "CLocationInfoEditor.h"

#include "panels/CLocationInfoDialog.h"

namespace {

// Edit ids of the line dialogs.
enum : int {
    // These ids match the ones the form lays its rows out with; 1215 is the arc angle, the first
    // control X and the move check box alike, as no single line dialog holds two of them.
    kStartX = 1211, kStartY = 1212, kEndX = 1213, kEndY = 1214, kArcAngle = 1215,
    kControl1X = 1215, kControl1Y = 1216, kControl2X = 1217, kControl2Y = 1218,
    kPointX = 1201, kPointY = 1202, kMoveWholeLine = 1215,
};

} // namespace

CLocationInfoEditor::CLocationInfoEditor(QWidget* parent, Runner runner)
    : m_parent(parent), m_runner(std::move(runner))
{
}

bool CLocationInfoEditor::Run(CLocationInfoDialog& dialog)
{
    const int result = m_runner ? m_runner(dialog) : dialog.exec();
    // IsChanged is set by any typing or toggling, so OK on an untouched dialog answers false and
    // leaves the caller's values alone.
    return result == QDialog::Accepted && dialog.Form().IsChanged();
}

bool CLocationInfoEditor::EditLocation(CCLocationInfo& info)
{
    CLocationInfoDialog dialog(CLocationInfoForm::ForItem(info), m_parent);
    if (!Run(dialog))
        return false;
    // ToItem writes back only the fields of info's kind, narrowed to float.
    dialog.Form().ToItem(info);
    return true;
}

bool CLocationInfoEditor::EditStraight(QPointF& p0, QPointF& p1)
{
    CLocationInfoDialog dialog(CLocationInfoForm::ForStraight(p0, p1), m_parent);
    if (!Run(dialog))
        return false;
    const QPointF a = dialog.Form().Point(kStartX, kStartY), b = dialog.Form().Point(kEndX, kEndY);
    // Retyping the same numbers still marks the form changed; this comparison keeps an edit that
    // moved nothing from being reported as one.
    if (a == p0 && b == p1)
        return false;
    p0 = a;
    p1 = b;
    return true;
}

bool CLocationInfoEditor::EditArc(QPointF& p0, QPointF& p1, double& angleDegrees)
{
    CLocationInfoDialog dialog(CLocationInfoForm::ForArc(p0, p1, angleDegrees), m_parent);
    if (!Run(dialog))
        return false;
    // Values typed back as they were are no change: the arc is rebuilt from
    // its angle, which would not give back the stored bits.
    const QPointF a = dialog.Form().Point(kStartX, kStartY), b = dialog.Form().Point(kEndX, kEndY);
    // The arc angle is a Fixed field, so it comes back in plain degrees, matching angleDegrees.
    const double angle = dialog.Form().Value(kArcAngle);
    if (a == p0 && b == p1 && angle == angleDegrees)
        return false;
    p0 = a;
    p1 = b;
    angleDegrees = angle;
    return true;
}

bool CLocationInfoEditor::EditBezier(QPointF& p0, QPointF& p1, QPointF& c1, QPointF& c2)
{
    CLocationInfoDialog dialog(CLocationInfoForm::ForBezier(p0, p1, c1, c2), m_parent);
    if (!Run(dialog))
        return false;
    const QPointF a = dialog.Form().Point(kStartX, kStartY), b = dialog.Form().Point(kEndX, kEndY);
    const QPointF d1 = dialog.Form().Point(kControl1X, kControl1Y);
    const QPointF d2 = dialog.Form().Point(kControl2X, kControl2Y);
    if (a == p0 && b == p1 && d1 == c1 && d2 == c2)
        return false;
    p0 = a;
    p1 = b;
    c1 = d1;
    c2 = d2;
    return true;
}

bool CLocationInfoEditor::EditPoint(QPointF& p, bool& moveWholeLine)
{
    CLocationInfoDialog dialog(CLocationInfoForm::ForPoint(p, moveWholeLine), m_parent);
    if (!Run(dialog))
        return false;
    // No comparison with the old point here: any accepted change, even only toggling the check
    // box, answers true.
    p = dialog.Form().Point(kPointX, kPointY);
    moveWholeLine = dialog.Form().IsChecked(kMoveWholeLine);
    return true;
}
