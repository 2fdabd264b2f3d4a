#pragma once

#include "items/CCLocationInfo.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>
#include <functional>

// The content of one coordinate dialog without its widgets: the rows of
// labelled edits, the values behind them, how typed text is read and how
// the values are checked on OK. The dialog classes of the coordinate
// command and the grid dialog are all made from one of these; the widget
// only shows the texts and forwards what the user types.
//
// Values are held by edit id as doubles (canvas pixels; counts as whole
// numbers; angles in hundredths of a degree where the field says so).
class CLocationInfoForm
{
public:
    // How a value is shown and read.
    enum class Format {
        Fixed,       // "%.2f"
        Whole,       // "%.0f", read only (an image's own size)
        Scale,       // "%f"
        Count,       // "%d"
        Degrees,     // shown "%.2f" in degrees, held in hundredths
        FoldedAngle, // like Degrees, folded into [-18000, 18000] when typed
    };
    struct Field
    {
        int id = 0;
        Format format = Format::Fixed;
    };
    struct Row
    {
        QString label;
        QList<Field> fields;
        QString suffix;       // text after the edits ("列", the angle's direction)
    };
    struct CheckBox
    {
        int id = 0;
        QString text;
    };
    // Answers the message of the first failed check, or an empty string.
    using Check = std::function<QString(const CLocationInfoForm&)>;

    // ---- the dialogs ---------------------------------------------------------------
    // The coordinate dialog of an item (one of 411 ... 419 by `info.kind`).
    static CLocationInfoForm ForItem(const CCLocationInfo& info);
    // The line dialogs: a straight segment (420), an arc (421) with its angle
    // in degrees, a Bézier segment (422), one point (423).
    static CLocationInfoForm ForStraight(QPointF p0, QPointF p1);
    static CLocationInfoForm ForArc(QPointF p0, QPointF p1, double angleDegrees);
    static CLocationInfoForm ForBezier(QPointF p0, QPointF p1, QPointF c1, QPointF c2);
    static CLocationInfoForm ForPoint(QPointF p, bool moveWholeLine);
    // The column and row counts of a new grid (409, caption "格子").
    static CLocationInfoForm ForGridCounts(int columns, int rows);

    // ---- reading back -------------------------------------------------------------
    // `info` with the form's values (only the fields of its kind).
    void ToItem(CCLocationInfo& info) const;
    QPointF Point(int idX, int idY) const;

    // ---- what the dialog shows ------------------------------------------------------
    QString ClassName() const { return m_className; }
    int TemplateId() const { return m_templateId; }
    QString Caption() const { return m_caption; }
    const QList<Row>& Rows() const { return m_rows; }
    const QList<CheckBox>& CheckBoxes() const { return m_checkBoxes; }
    bool IsReadOnly(int id) const;
    // The text edit `id` shows for its current value.
    QString Text(int id) const;

    // ---- values --------------------------------------------------------------------
    double Value(int id) const { return m_values.value(id, 0.0); }
    bool IsChecked(int id) const { return m_checked.value(id, false); }
    bool IsChanged() const { return m_changed; }

    // The user typed `text` into edit `id`: it is read (a text that is not a
    // finite number reads as 0), stored and the changed flag set. Answers the
    // ids of the other edits whose values followed (the image's linked
    // scales), whose texts the dialog must refresh.
    QList<int> Type(int id, const QString& text);
    void SetChecked(int id, bool checked);

    // The first failed check's message; empty when OK may close the dialog.
    QString Validate() const { return m_check ? m_check(*this) : QString(); }

    // ---- parsing and formats (shared with tests) -----------------------------------------
    // A decimal number that fits a float; 0 for anything else.
    static double ParseNumber(const QString& text);
    // A whole number; 0 for anything else.
    static int ParseCount(const QString& text);
    static QString FormatValue(double value, Format format);
    // Degrees typed into a folded angle: hundredths in [-18000, 18000].
    static double FoldDegrees(double degrees);

private:
    CLocationInfoForm(QString className, int templateId);
    void AddRow(const QString& label, QList<Field> fields, const QString& suffix = {});
    void SetValue(int id, double value) { m_values.insert(id, value); }
    Format FormatOf(int id) const;
    QList<int> FollowImageLinks(int id);

    QString m_className;
    int m_templateId = 0;
    QString m_caption;
    QList<Row> m_rows;
    QList<CheckBox> m_checkBoxes;
    QMap<int, double> m_values;
    QMap<int, bool> m_checked;
    bool m_changed = false;
    Check m_check;
    // The item record the form was made from (kind and the numbers that
    // are not shown, such as the block arrow's direction).
    CCLocationInfo m_item;
};
