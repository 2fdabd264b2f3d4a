/*
 * Shows a modal dialog with one checkbox and OK/Cancel, and turns its answer into an optional: Ask
 * builds the dialog on the stack, runs it, and reads the checkbox only after acceptance. The box
 * starts unchecked, so a plain OK means the whole canvas.
 */
#include "CExportScopeDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CExportScopeDialog::CExportScopeDialog(const QString& title, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    m_selectionOnly = new QCheckBox(QStringLiteral("選択範囲のみ(&O)"), this);
    // The object name lets code find the box through findChild without holding the pointer.
    m_selectionOnly->setObjectName(QStringLiteral("selectionOnly"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_selectionOnly);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CExportScopeDialog::SelectionOnly() const
{
    return m_selectionOnly->isChecked();
}

std::optional<bool> CExportScopeDialog::Ask(const QString& title, QWidget* parent)
{
    CExportScopeDialog dialog(title, parent);
    // Any result but Accepted, including closing the window, counts as a cancel and yields
    // nothing, so the caller can drop the export.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.SelectionOnly();
}
