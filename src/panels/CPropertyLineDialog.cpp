/*
 * Builds and drives the panel for line items: dash style, width, colour, joins, arrowhead flags,
 * arrowhead kind and arrowhead size. Collect merges every selected CCLineProperty into CValues,
 * which LoadFromItems shows and StoreAsDefault lays over the stored defaults. Control signals
 * become CIPUP_LineBase records through Send, whose fieldMask bit tells which single field a
 * record carries. ConnectSizeBox wires the three number boxes and their spins the same way.
 */
#include "CPropertyLineDialog.h"

#include "document/CPlexaDoc.h"
#include "items/CCItemTypes.h"
#include "items/CIPUP.h"
#include "panels/CPanelControls.h"
#include "panels/CPanelNumbers.h"
#include "panels/CPropertyPanelUtil.h"
#include "platform/CProfile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace CPropertyPanelUtil;

void CPropertyLineDialog::CValues::Merge(const CCLineProperty& p)
{
    dash.Merge(p.dash);
    width.Merge(p.width);
    color.Merge(p.color);
    roundJoins.Merge(p.roundJoins);
    startArrow.Merge(p.startArrow);
    endArrow.Merge(p.endArrow);
    arrowKind.Merge(p.arrowKind);
    arrowWidth.Merge(p.arrowWidth);
    arrowLength.Merge(p.arrowLength);
}

CCLineProperty CPropertyLineDialog::CValues::OverDefaults(const CCLineProperty& defaults) const
{
    // Starts from the stored defaults, so a mixed field keeps the stored value. For example,
    // widths 2 and 3 leave the default width, while a colour that all items share replaces the
    // default colour. The start and end arrow flags are left as the defaults hold them.
    CCLineProperty p = defaults;
    if (dash.IsUniform())
        p.dash = dash.value;
    if (width.IsUniform())
        p.width = width.value;
    if (color.IsUniform())
        p.color = color.value;
    if (roundJoins.IsUniform())
        p.roundJoins = roundJoins.value;
    if (arrowKind.IsUniform())
        p.arrowKind = arrowKind.value;
    if (arrowWidth.IsUniform())
        p.arrowWidth = arrowWidth.value;
    if (arrowLength.IsUniform())
        p.arrowLength = arrowLength.value;
    return p;
}

CPropertyLineDialog::CValues CPropertyLineDialog::Collect(const ItemList& items)
{
    CValues values;
    for (const std::shared_ptr<CCItem>& item : items) {
        // Items without a line property are skipped; with none at all, every field stays
        // default-constructed.
        if (const auto* p = dynamic_cast<const CCLineProperty*>(item->GetProperty()))
            values.Merge(*p);
    }
    return values;
}

CPropertyLineDialog::CPropertyLineDialog(CPlexaDoc& doc, QWidget* parent)
    : CPropertyBaseDialog(doc, kTemplateId, parent)
{
    auto* grid = new QGridLayout(this);
    int row = 0;

    m_dash = new CDashStyleCombo(this);
    m_dash->setObjectName(QStringLiteral("1037"));
    grid->addWidget(new QLabel(QStringLiteral("線"), this), row, 0);
    grid->addWidget(m_dash, row++, 1, 1, 3);

    m_width = MakeEdit(1041);
    auto* widthSpin = new CPanelSpin(this);
    widthSpin->setObjectName(QStringLiteral("1042"));
    grid->addWidget(new QLabel(QStringLiteral("幅"), this), row, 0);
    grid->addWidget(m_width, row, 1);
    grid->addWidget(widthSpin, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("px"), this), row++, 3);

    grid->addWidget(new QLabel(QStringLiteral("線の色"), this), row, 0);
    m_colorSlot = AddColorSlot(grid, row++, 1043, 1044, QStringLiteral("線の色"), true,
                               [this](const CCColorSpec& color, int) {
                                   // The line colour is one ARGB value, so a linear gradient gives
                                   // its first stop's colour: a red-to-blue gradient sends red.
                                   // Any other spec, or a gradient with no stops, sends its plain
                                   // colour. The slot's change kind is ignored, and OutlineColor
                                   // is always used.
                                   const quint32 argb = color.kind == CCColorSpec::LinearGradient && !color.points.isEmpty()
                                                            ? color.points.front().color
                                                            : color.color;
                                   Send(CIPUP_LineBase::Color, CCChangeKind::OutlineColor, false,
                                        [argb](CIPUP_LineBase& r) { r.color = argb; });
                               });

    m_roundJoins = new CTriStateCheck(QStringLiteral("角を丸くつなげる"), this);
    m_roundJoins->setObjectName(QStringLiteral("1052"));
    grid->addWidget(m_roundJoins, row++, 0, 1, 4);

    grid->addWidget(new QLabel(QStringLiteral("矢印"), this), row, 0);
    m_startArrow = new CTriStateCheck(QStringLiteral("始"), this);
    m_startArrow->setObjectName(QStringLiteral("1200"));
    m_endArrow = new CTriStateCheck(QStringLiteral("終"), this);
    m_endArrow->setObjectName(QStringLiteral("1201"));
    grid->addWidget(m_startArrow, row, 1);
    grid->addWidget(m_endArrow, row++, 2, 1, 2);

    auto* kindLabel = new QLabel(QStringLiteral("矢尻のタイプ"), this);
    kindLabel->setObjectName(QStringLiteral("1060"));
    m_arrowKind = new QComboBox(this);
    m_arrowKind->setObjectName(QStringLiteral("1053"));
    m_arrowKind->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    grid->addWidget(kindLabel, row, 0);
    grid->addWidget(m_arrowKind, row++, 1, 1, 3);

    auto* sizeLabel = new QLabel(QStringLiteral("矢尻の大きさ"), this);
    sizeLabel->setObjectName(QStringLiteral("1056"));
    grid->addWidget(sizeLabel, row++, 0, 1, 4);
    m_arrowWidth = MakeEdit(1045);
    auto* arrowWidthSpin = new CPanelSpin(this);
    arrowWidthSpin->setObjectName(QStringLiteral("1046"));
    grid->addWidget(new QLabel(QStringLiteral("幅"), this), row, 0);
    grid->addWidget(m_arrowWidth, row, 1);
    grid->addWidget(arrowWidthSpin, row++, 2);
    m_arrowLength = MakeEdit(1047);
    auto* arrowLengthSpin = new CPanelSpin(this);
    arrowLengthSpin->setObjectName(QStringLiteral("1048"));
    grid->addWidget(new QLabel(QStringLiteral("長さ"), this), row, 0);
    grid->addWidget(m_arrowLength, row, 1);
    grid->addWidget(arrowLengthSpin, row++, 2);

    auto* defaults = MakeDefaultButton();
    grid->addWidget(defaults, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);

    // activated fires only on a user choice, so showing a loaded index sends nothing.
    connect(m_dash, &QComboBox::activated, this, [this](int index) {
        Send(CIPUP_LineBase::Dash, CCChangeKind::NewStep, false, [index](CIPUP_LineBase& r) { r.dash = index; });
    });
    ConnectSizeBox(m_width, widthSpin, CIPUP_LineBase::Width, CCChangeKind::WidthBox);
    ConnectSizeBox(m_arrowWidth, arrowWidthSpin, CIPUP_LineBase::ArrowWidth, CCChangeKind::ArrowheadWidth);
    ConnectSizeBox(m_arrowLength, arrowLengthSpin, CIPUP_LineBase::ArrowLength, CCChangeKind::ArrowheadLength);
    // The three checks differ only in mask bit and field; the member pointer lets one lambda set
    // whichever field the bit names. Each click starts a new step and asks for a panel refresh.
    auto connectCheck = [this](CTriStateCheck* box, int bit, bool CIPUP_LineBase::*field) {
        connect(box, &QCheckBox::clicked, this, [this, box, bit, field] {
            const bool on = box->checkState() == Qt::Checked;
            Send(bit, CCChangeKind::NewStep, true, [on, field](CIPUP_LineBase& r) { r.*field = on; });
        });
    };
    connectCheck(m_roundJoins, CIPUP_LineBase::RoundJoins, &CIPUP_LineBase::roundJoins);
    connectCheck(m_startArrow, CIPUP_LineBase::StartArrow, &CIPUP_LineBase::startArrow);
    connectCheck(m_endArrow, CIPUP_LineBase::EndArrow, &CIPUP_LineBase::endArrow);
    connect(m_arrowKind, &QComboBox::activated, this, [this](int index) {
        Send(CIPUP_LineBase::ArrowKind, CCChangeKind::NewStep, false, [index](CIPUP_LineBase& r) { r.arrowKind = index; });
    });
    connect(defaults, &QPushButton::clicked, this, &CPropertyLineDialog::StoreAsDefault);
}

void CPropertyLineDialog::ConnectSizeBox(QLineEdit* edit, CPanelSpin* spin, int bit, int kind)
{
    // Maps the mask bit to its field. Any bit other than width and arrowhead width lands in
    // arrowLength, so only the three bits the constructor passes belong here.
    auto setField = [bit](CIPUP_LineBase& r, float v) {
        if (bit == CIPUP_LineBase::Width)
            r.width = v;
        else if (bit == CIPUP_LineBase::ArrowWidth)
            r.arrowWidth = v;
        else
            r.arrowLength = v;
    };
    connect(edit, &QLineEdit::textChanged, this, [this, bit, kind, setField](const QString& text) {
        const float v = CPanelNumbers::TypedWidth(text);
        Send(bit, kind, false, [v, setField](CIPUP_LineBase& r) { setField(r, v); });
    });
    // A spin step works from the box's current text: the new value is written back formatted and
    // then sent, so the box and the items agree.
    connect(spin, &CPanelSpin::stepped, this, [this, edit, bit, kind, setField](int step) {
        // Steps that arrive during a panel load are dropped rather than rewriting the box being
        // loaded.
        if (IsInternalUpdate())
            return;
        const float v = CPanelNumbers::SpinWidth(edit->text(), step);
        SetEditText(edit, CPanelNumbers::Format2(v));
        Send(bit, kind, false, [v, setField](CIPUP_LineBase& r) { setField(r, v); });
    });
}

bool CPropertyLineDialog::AcceptsItem(const CPlexaDoc&, const CCItem& item) const
{
    return item.HasProperty(u"CCLineProperty");
}

void CPropertyLineDialog::LoadFromItems(const CCData&, const ItemList& items)
{
    const CValues v = Collect(items);
    CInternalUpdateAnchor anchor(*this);
    // A mixed number shows as an empty box.
    auto number = [](const CPanelValue<float>& value) {
        return value.IsUniform() ? CPanelNumbers::Format2(value.value) : QString();
    };
    ShowIndex(m_dash, v.dash);
    SetEditText(m_width, number(v.width));
    // The sample always gets a solid colour; the uniform flag tells it whether the selected items
    // agree.
    ColorSlot(m_colorSlot).sample->SetColor(CCColorSpec::SolidColor(v.color.value), v.color.IsUniform());
    ShowCheck(m_roundJoins, v.roundJoins);
    ShowCheck(m_startArrow, v.startArrow);
    ShowCheck(m_endArrow, v.endArrow);
    ShowIndex(m_arrowKind, v.arrowKind);
    SetEditText(m_arrowWidth, number(v.arrowWidth));
    SetEditText(m_arrowLength, number(v.arrowLength));
}

void CPropertyLineDialog::Send(int bit, int kind, bool refresh, const std::function<void(CIPUP_LineBase&)>& fill)
{
    // Changes raised while the panel loads itself are not sent back to the items.
    if (IsInternalUpdate())
        return;
    // A fresh record is built per change; only the bit in fieldMask and the field that fill sets
    // carry meaning.
    CIPUP_LineBase record;
    record.changeKind = kind;
    record.refreshPanel = refresh;
    record.fieldMask = bit;
    fill(record);
    SendUpdate(record);
}

void CPropertyLineDialog::StoreAsDefault()
{
    CProfile profile;
    // Gathers from the document's current panel items, not the last loaded list, then lays the
    // uniform values over the stored defaults so mixed fields keep what is stored.
    const CCLineProperty p = Collect(Doc().GetItemsForPropertyPanels()).OverDefaults(CCLineProperty::StoredDefaults(profile));
    // Line and arrowhead defaults are saved separately, both from the same merged property.
    p.SaveLineDefaults(profile);
    p.SaveArrowDefaults(profile);
}
