#pragma once

#include <QDialog>
#include <optional>

class QCheckBox;

// Asked before an SVG or PDF export while something is selected: the whole
// canvas, or 選択範囲のみ (the selection's drawn bounds).
class CExportScopeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CExportScopeDialog(const QString& title, QWidget* parent = nullptr);

    bool SelectionOnly() const;
    QCheckBox& SelectionBox() { return *m_selectionOnly; }

    // Shows the dialog: true for the selection only, nothing when cancelled.
    static std::optional<bool> Ask(const QString& title, QWidget* parent);

private:
    QCheckBox* m_selectionOnly = nullptr;
};
