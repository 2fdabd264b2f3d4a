#include "CLocationInfoDialog.h"

#include "platform/CUserMessage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Grid columns: the label, two edits, then room for the text after them.
constexpr int kSuffixEndColumn = 3;
} // namespace

CLocationInfoDialog::CLocationInfoDialog(CLocationInfoForm form, QWidget* parent)
    : QDialog(parent), m_form(std::move(form))
{
    setObjectName(m_form.ClassName());
    setWindowTitle(m_form.Caption());
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int line = 0;
    for (const CLocationInfoForm::Row& row : m_form.Rows()) {
        grid->addWidget(new QLabel(row.label, this), line, 0);
        int column = 1;
        for (const CLocationInfoForm::Field& field : row.fields) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("edit%1").arg(field.id));
            edit->setReadOnly(m_form.IsReadOnly(field.id));
            m_edits.insert(field.id, edit);
            grid->addWidget(edit, line, column++);
            // Only the user's typing counts as an edit: texts the dialog sets
            // itself (on opening, for linked values) do not emit textEdited.
            const int id = field.id;
            connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) { OnEdited(id, text); });
        }
        // The text after the edits sits right behind its row's last edit
        // and may run on to the right edge; the empty last column takes
        // its width, so the edit columns never widen for a long text.
        if (!row.suffix.isEmpty()) {
            auto* suffix = new QLabel(row.suffix, this);
            suffix->setObjectName(QStringLiteral("suffix%1").arg(line));
            grid->addWidget(suffix, line, column, 1, kSuffixEndColumn - column + 1, Qt::AlignLeft | Qt::AlignVCenter);
        }
        ++line;
    }
    grid->setColumnStretch(kSuffixEndColumn, 1);
    for (const CLocationInfoForm::CheckBox& box : m_form.CheckBoxes()) {
        auto* check = new QCheckBox(box.text, this);
        check->setObjectName(QStringLiteral("check%1").arg(box.id));
        check->setChecked(m_form.IsChecked(box.id));
        m_checks.insert(box.id, check);
        const int id = box.id;
        connect(check, &QCheckBox::clicked, this, [this, id](bool checked) { m_form.SetChecked(id, checked); });
        layout->addWidget(check);
    }
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        ShowValue(it.key());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CLocationInfoDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLocationInfoDialog::reject);
    layout->addWidget(buttons);
}

void CLocationInfoDialog::ShowValue(int id)
{
    if (QLineEdit* edit = m_edits.value(id))
        edit->setText(m_form.Text(id));
}

void CLocationInfoDialog::OnEdited(int id, const QString& text)
{
    for (const int linked : m_form.Type(id, text))
        ShowValue(linked);
}

void CLocationInfoDialog::accept()
{
    const QString message = m_form.Validate();
    if (!message.isEmpty()) {
        CUserMessage::Show(message, CUserMessage::Icon::Warning);
        return;
    }
    QDialog::accept();
}

int CGridItemDialog::Columns() const { return static_cast<int>(Form().Value(1075)); }
int CGridItemDialog::Rows() const { return static_cast<int>(Form().Value(1209)); }

bool CGridItemDialog::Ask(QWidget* parent, int& columns, int& rows)
{
    CGridItemDialog dialog(columns, rows, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    columns = dialog.Columns();
    rows = dialog.Rows();
    return true;
}
