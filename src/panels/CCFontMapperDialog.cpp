/*
 * Edits one font face's CSS font-family for the HTML export. The dialog shows the face and its
 * automatic family read-only and pre-fills an editable line from the value stored in the profile.
 * OK stores that line back to the profile; Cancel closes the dialog without storing.
 */
#include "CCFontMapperDialog.h"

#include "htmlwriter/CFontMappingInput.h"
#include "htmlwriter/CHtmlFontMapping.h"
#include "platform/CProfile.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CCFontMapperDialog::CCFontMapperDialog(const QString& face, CProfile& profile, QWidget* parent)
    : QDialog(parent), m_faceName(face), m_profile(profile)
{
    setObjectName(QStringLiteral("CCFontMapperDialog"));
    setWindowTitle(QStringLiteral("フォントの対応"));
    // Each line edit is named "edit" followed by its id, for example edit1065, and is parented to
    // the dialog, which owns it.
    const auto makeEdit = [this](int id, const QString& text, bool readOnly) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QStringLiteral("edit%1").arg(id));
        edit->setReadOnly(readOnly);
        return edit;
    };
    m_face = makeEdit(1065, face, true);
    m_automatic = makeEdit(1064, CHtmlFontMapping::AutomaticFamilyFor(face), true);
    m_user = makeEdit(1001, CFontMappingInput::StoredFamily(profile, face), false);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("編集時の指定フォント"), m_face);
    auto* group = new QGroupBox(QStringLiteral("HTMLファイル出力時のCSS font-family"), this);
    auto* groupForm = new QFormLayout(group);
    groupForm->addRow(QStringLiteral("デフォルト"), m_automatic);
    groupForm->addRow(QStringLiteral("ユーザ指定"), m_user);
    layout->addLayout(form);
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // accept is this class's override, so OK stores the text before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CCFontMapperDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCFontMapperDialog::reject);
    layout->addWidget(buttons);
    // Focus goes to the only editable field.
    m_user->setFocus();
}

void CCFontMapperDialog::accept()
{
    // The face is taken from m_faceName, the string passed in, rather than from the read-only
    // edit.
    CFontMappingInput::Store(m_profile, m_faceName, m_user->text());
    QDialog::accept();
}
