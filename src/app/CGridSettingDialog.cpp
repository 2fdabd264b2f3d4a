/*
 * Builds the grid settings dialog over a CGridSettings it edits in place: the constructor fills
 * one row of a radio button and four edits per preset, and accept parses the edits back into the
 * presets and the current index before closing. Cancel goes straight to reject, so edited text is
 * dropped. Every control gets an "idc<id>" object name, so it can be found by its id.
 */
#include "CGridSettingDialog.h"

#include "app/CAppSettings.h"
#include "items/CGridSettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QLineEdit* NewEdit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(CGridSettingDialog::ObjectName(id));
    // Each edit is kept at most 80 pixels wide.
    edit->setMaximumWidth(80);
    return edit;
}

} // namespace

CGridSettingDialog::CGridSettingDialog(CGridSettings& grid, QWidget* parent) : QDialog(parent), m_grid(grid)
{
    setWindowTitle(QStringLiteral("グリッド設定"));
    auto* layout = new QVBoxLayout(this);
    m_switch = new QCheckBox(QStringLiteral("図形をマウスで配置するとき格子点に合わせる"), this);
    m_switch->setObjectName(ObjectName(kSwitchId));
    m_switch->setChecked(grid.gridOn);
    layout->addWidget(m_switch);

    auto* table = new QGridLayout;
    table->addWidget(new QLabel(QStringLiteral("格子の間隔 X Y"), this), 0, 1, 1, 2);
    table->addWidget(new QLabel(QStringLiteral("格子の原点をずらす X Y"), this), 0, 3, 1, 2);
    // A current preset outside the list falls back to the first row's radio button.
    const int current = grid.currentPreset >= 0 && grid.currentPreset < grid.presets.size() ? grid.currentPreset : 0;
    // There are always kPresetCount rows; a row beyond the stored presets stays blank.
    for (int i = 0; i < CGridSettings::kPresetCount; ++i) {
        Row row;
        row.radio = new QRadioButton(QStringLiteral("グリッド設定%1").arg(i + 1), this);
        row.radio->setObjectName(ObjectName(kFirstRadioId + i));
        row.radio->setChecked(i == current);
        row.intervalX = NewEdit(kIntervalXIds[i], this);
        row.intervalY = NewEdit(kIntervalYIds[i], this);
        row.originX = NewEdit(kOriginXIds[i], this);
        row.originY = NewEdit(kOriginYIds[i], this);
        if (i < grid.presets.size()) {
            const CGridPreset& preset = grid.presets.at(i);
            row.intervalX->setText(FormatValue(preset.intervalX));
            row.intervalY->setText(FormatValue(preset.intervalY));
            row.originX->setText(FormatValue(preset.originX));
            row.originY->setText(FormatValue(preset.originY));
        }
        table->addWidget(row.radio, i + 1, 0);
        table->addWidget(row.intervalX, i + 1, 1);
        table->addWidget(row.intervalY, i + 1, 2);
        table->addWidget(row.originX, i + 1, 3);
        table->addWidget(row.originY, i + 1, 4);
        m_rows.append(row);
    }
    layout->addLayout(table);

    // The standard buttons, as in every other dialog: they carry the
    // style's icons and keep the platform's order.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString CGridSettingDialog::FormatValue(float value)
{
    // Two decimals: 2.5 shows "2.50", and 0.125 is rounded to two places.
    return QString::asprintf("%.2f", double(value));
}

float CGridSettingDialog::ParseValue(const QString& text)
{
    return float(CAppSettings::ParseDecimal(text));
}

void CGridSettingDialog::accept()
{
    m_grid.gridOn = m_switch->isChecked();
    // Both counts bound the loop, so rows without a stored preset are not written and no preset is
    // added.
    for (int i = 0; i < m_rows.size() && i < m_grid.presets.size(); ++i) {
        const Row& row = m_rows.at(i);
        CGridPreset& preset = m_grid.presets[i];
        preset.intervalX = ParseValue(row.intervalX->text());
        preset.intervalY = ParseValue(row.intervalY->text());
        preset.originX = ParseValue(row.originX->text());
        preset.originY = ParseValue(row.originY->text());
        // The radio buttons share one parent and so exclude each other; the checked row becomes
        // current, and with none checked currentPreset stays as it was.
        if (row.radio->isChecked())
            m_grid.currentPreset = i;
    }
    // The base accept comes last, so the dialog closes only after the grid state is written.
    QDialog::accept();
}
