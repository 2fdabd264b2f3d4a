/*
 * Edits the outline and fill of items with a closed-shape property. Collect merges each item's
 * property into CValues, whose fields are CPanelValue. LoadFromItems shows those fields: a mixed
 * value appears as an indeterminate check, no combo selection, an empty box or no colour.
 * StoreAsDefault lays them over the stored defaults. Every control change goes through Send, which
 * builds a CIPUP_ClosedShapeBase with one field bit, the change kind and the refresh flag. Send
 * drops the change while the panel is writing its own controls.
 */
#include "CPropertyClosedShapeDialog.h"

#include "document/CPlexaDoc.h"
#include "items/CIPUP.h"
#include "items/CCItemTypes.h"
#include "panels/CPanelControls.h"
#include "panels/CPanelNumbers.h"
#include "panels/CPropertyPanelUtil.h"
#include "platform/CProfile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace CPropertyPanelUtil;

CPropertyClosedShapeDialog::CValues CPropertyClosedShapeDialog::Collect(const ItemList& items)
{
    CValues values;
    for (const std::shared_ptr<CCItem>& item : items) {
        // Items without a closed-shape property are skipped. With none at all, every field stays
        // None.
        if (const auto* p = dynamic_cast<const CCClosedShapeProperty*>(item->GetProperty()))
            values.Merge(*p);
    }
    return values;
}

void CPropertyClosedShapeDialog::CValues::Merge(const CCClosedShapeProperty& p)
{
    lineOn.Merge(p.lineOn);
    lineWidth.Merge(p.lineWidth);
    dash.Merge(p.dash);
    lineColor.Merge(p.lineColor);
    roundJoins.Merge(p.roundJoins);
    fillOn.Merge(p.fillOn);
    fill.Merge(p.fill);
}

CCClosedShapeProperty CPropertyClosedShapeDialog::CValues::OverDefaults(const CCClosedShapeProperty& defaults) const
{
    // Fields that are None or Mixed keep the stored default. For shapes with widths 1 and 3 but
    // one shared colour, the default width stays and the colour replaces the default.
    CCClosedShapeProperty p = defaults;
    if (lineOn.IsUniform())
        p.lineOn = lineOn.value;
    if (lineWidth.IsUniform())
        p.lineWidth = lineWidth.value;
    if (dash.IsUniform())
        p.dash = dash.value;
    if (lineColor.IsUniform())
        p.lineColor = lineColor.value;
    if (roundJoins.IsUniform())
        p.roundJoins = roundJoins.value;
    if (fillOn.IsUniform())
        p.fillOn = fillOn.value;
    if (fill.IsUniform())
        p.fill = fill.value;
    return p;
}

CPropertyClosedShapeDialog::CPropertyClosedShapeDialog(CPlexaDoc& doc, QWidget* parent)
    : CPropertyBaseDialog(doc, kTemplateId, parent)
{
    auto* grid = new QGridLayout(this);
    int row = 0;

    m_lineOn = new CTriStateCheck(QStringLiteral("線"), this);
    m_lineOn->setObjectName(QStringLiteral("1039"));
    m_dash = new CDashStyleCombo(this);
    m_dash->setObjectName(QStringLiteral("1037"));
    grid->addWidget(m_lineOn, row, 0);
    grid->addWidget(m_dash, row++, 1, 1, 3);

    m_width = MakeEdit(1041);
    m_widthSpin = new CPanelSpin(this);
    m_widthSpin->setObjectName(QStringLiteral("1042"));
    grid->addWidget(new QLabel(QStringLiteral("幅"), this), row, 0);
    grid->addWidget(m_width, row, 1);
    grid->addWidget(m_widthSpin, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("px"), this), row++, 3);

    m_lineColorSlot = AddColorSlot(grid, row++, 1043, 1044, QStringLiteral("線の色"), true,
                                   [this](const CCColorSpec& color, int) {
                                       // Outline colours are solid; a gradient gives its first stop.
                                       const quint32 argb = color.kind == CCColorSpec::LinearGradient && !color.points.isEmpty()
                                                                ? color.points.front().color
                                                                : color.color;
                                       Send(CIPUP_ClosedShapeBase::LineColor, CCChangeKind::OutlineColor, false,
                                            [argb](CIPUP_ClosedShapeBase& r) { r.lineColor = argb; });
                                   });
    // The label goes on row - 1 because AddColorSlot was handed row++.
    grid->addWidget(new QLabel(QStringLiteral("線の色"), this), row - 1, 0);

    m_roundJoins = new CTriStateCheck(QStringLiteral("角を丸くつなげる"), this);
    m_roundJoins->setObjectName(QStringLiteral("1052"));
    grid->addWidget(m_roundJoins, row++, 0, 1, 4);

    m_fillOn = new CTriStateCheck(QStringLiteral("塗りつぶし"), this);
    m_fillOn->setObjectName(QStringLiteral("1040"));
    grid->addWidget(m_fillOn, row++, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("塗りつぶし色"), this), row, 0);
    m_fillSlot = AddColorSlot(grid, row++, 1057, 1013, QStringLiteral("塗りつぶし色"), false,
                              [this](const CCColorSpec& color, int kind) {
                                  Send(CIPUP_ClosedShapeBase::Fill, kind, false,
                                       [color](CIPUP_ClosedShapeBase& r) { r.fill = color; });
                              });

    m_default = MakeDefaultButton();
    grid->addWidget(m_default, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);

    connect(m_lineOn, &QCheckBox::clicked, this, [this] {
        // CTriStateCheck never moves to the partial state on a click, so only Checked or Unchecked
        // is sent. The three check boxes send with refresh true, while the boxes and colours pass
        // false.
        const bool on = m_lineOn->checkState() == Qt::Checked;
        Send(CIPUP_ClosedShapeBase::LineOn, CCChangeKind::NewStep, true, [on](CIPUP_ClosedShapeBase& r) { r.lineOn = on; });
    });
    // activated is emitted only for a user's choice, so ShowIndex setting the index sends nothing.
    connect(m_dash, &QComboBox::activated, this, [this](int index) {
        Send(CIPUP_ClosedShapeBase::Dash, CCChangeKind::NewStep, false, [index](CIPUP_ClosedShapeBase& r) { r.dash = index; });
    });
    connect(m_width, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Each keystroke sends a clamped width: typing "150" sends 1, 15 and then 100.
        const float width = CPanelNumbers::TypedWidth(text);
        Send(CIPUP_ClosedShapeBase::LineWidth, CCChangeKind::WidthBox, false,
             [width](CIPUP_ClosedShapeBase& r) { r.lineWidth = width; });
    });
    connect(m_widthSpin, &CPanelSpin::stepped, this, &CPropertyClosedShapeDialog::OnWidthSpin);
    connect(m_roundJoins, &QCheckBox::clicked, this, [this] {
        const bool on = m_roundJoins->checkState() == Qt::Checked;
        Send(CIPUP_ClosedShapeBase::RoundJoins, CCChangeKind::NewStep, true,
             [on](CIPUP_ClosedShapeBase& r) { r.roundJoins = on; });
    });
    connect(m_fillOn, &QCheckBox::clicked, this, [this] {
        const bool on = m_fillOn->checkState() == Qt::Checked;
        Send(CIPUP_ClosedShapeBase::FillOn, CCChangeKind::NewStep, true, [on](CIPUP_ClosedShapeBase& r) { r.fillOn = on; });
    });
    connect(m_default, &QPushButton::clicked, this, &CPropertyClosedShapeDialog::StoreAsDefault);
}

bool CPropertyClosedShapeDialog::AcceptsItem(const CPlexaDoc&, const CCItem& item) const
{
    return item.HasProperty(u"CCClosedShapeProperty");
}

void CPropertyClosedShapeDialog::LoadFromItems(const CCData&, const ItemList& items)
{
    m_values = Collect(items);
    CInternalUpdateAnchor anchor(*this);
    ShowCheck(m_lineOn, m_values.lineOn);
    ShowIndex(m_dash, m_values.dash);
    // A mixed width leaves the box empty.
    SetEditText(m_width, m_values.lineWidth.IsUniform() ? CPanelNumbers::Format2(m_values.lineWidth.value) : QString());
    // For a mixed colour, value holds the first item's colour, but passing valid as false keeps
    // the sample blank.
    ColorSlot(m_lineColorSlot).sample->SetColor(CCColorSpec::SolidColor(m_values.lineColor.value),
                                                m_values.lineColor.IsUniform());
    ShowCheck(m_roundJoins, m_values.roundJoins);
    ShowCheck(m_fillOn, m_values.fillOn);
    ColorSlot(m_fillSlot).sample->SetColor(m_values.fill.value, m_values.fill.IsUniform());
}

void CPropertyClosedShapeDialog::Send(int bit, int kind, bool refresh,
                                      const std::function<void(CIPUP_ClosedShapeBase&)>& fill)
{
    if (IsInternalUpdate())
        return;
    CIPUP_ClosedShapeBase record;
    record.changeKind = kind;
    record.refreshPanel = refresh;
    record.fieldMask = bit;
    fill(record);
    SendUpdate(record);
}

void CPropertyClosedShapeDialog::OnWidthSpin(int step)
{
    if (IsInternalUpdate())
        return;
    // The step starts from the box's current text. For "1.3" with step +1, the result is 1.5.
    const float width = CPanelNumbers::SpinWidth(m_width->text(), step);
    SetEditText(m_width, CPanelNumbers::Format2(width));
    Send(CIPUP_ClosedShapeBase::LineWidth, CCChangeKind::WidthBox, false,
         [width](CIPUP_ClosedShapeBase& r) { r.lineWidth = width; });
}

void CPropertyClosedShapeDialog::StoreAsDefault()
{
    // The items hold what the controls sent (a box may still show a number
    // that was limited), so the values are read from them afresh.
    CProfile profile;
    // The values come from the items the panels currently edit, laid over the defaults stored in
    // the profile, and are saved back to the same profile.
    Collect(Doc().GetItemsForPropertyPanels()).OverDefaults(CCClosedShapeProperty::StoredDefaults(profile)).SaveAsDefaults(profile);
}
