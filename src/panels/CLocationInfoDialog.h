#pragma once

#include "panels/CLocationInfoForm.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QLineEdit;

// A coordinate dialog ("座標") or the grid dialog ("格子") made from a form:
// one row per labelled value, its check boxes, OK and "キャンセル". Its object
// name is the form's class name (CLocationInfoSectorItemDialog, ...), each
// edit is named "edit<id>" and each check box "check<id>".
//
// Typing goes to the form, which reads and links the values; OK runs the
// form's checks and, when one fails, shows its message and stays open with
// the typed values.
class CLocationInfoDialog : public QDialog
{
    Q_OBJECT

public:
    CLocationInfoDialog(CLocationInfoForm form, QWidget* parent = nullptr);

    const CLocationInfoForm& Form() const { return m_form; }
    QLineEdit* Edit(int id) const { return m_edits.value(id); }
    QCheckBox* CheckBox(int id) const { return m_checks.value(id); }

    void accept() override;

private:
    void OnEdited(int id, const QString& text);
    void ShowValue(int id);

    CLocationInfoForm m_form;
    QMap<int, QLineEdit*> m_edits;
    QMap<int, QCheckBox*> m_checks;
};

// The "格子" dialog asked before a grid is placed.
class CGridItemDialog : public CLocationInfoDialog
{
    Q_OBJECT

public:
    CGridItemDialog(int columns, int rows, QWidget* parent = nullptr)
        : CLocationInfoDialog(CLocationInfoForm::ForGridCounts(columns, rows), parent)
    {
    }
    int Columns() const;
    int Rows() const;

    // Runs the dialog with `columns` and `rows`; on OK writes the counts
    // back and answers true.
    static bool Ask(QWidget* parent, int& columns, int& rows);
};
