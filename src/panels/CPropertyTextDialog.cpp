/*
 * Builds and drives the text panel: font face, size, style buttons, alignment, label placement,
 * quality, colour and line spacing. Collect merges into CValues every style run of each selected
 * text item, the item's paragraph settings and, when all items are labels, their placement.
 * LoadFromItems shows those values, and Send turns each control edit into a CIPUP_TextItem record.
 * UpdateButtons runs after each load, each send and each new mapping callback. It enables the
 * default button only when every field agrees, and the mapping button only when a callback is set
 * and a face is selected.
 */
#include "CPropertyTextDialog.h"

#include "document/CPlexaDoc.h"
#include "items/CCItemTypes.h"
#include "items/CIPUP.h"
#include "panels/CFontComboBox.h"
#include "panels/CPanelControls.h"
#include "panels/CPanelNumbers.h"
#include "panels/CPropertyPanelUtil.h"
#include "platform/CProfile.h"
#include "text/CCLabelText.h"
#include "text/CCTextDeco.h"
#include "text/CCTextItem.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

using namespace CPropertyPanelUtil;

void CPropertyTextDialog::CValues::MergeStyle(const CCTextDeco& style)
{
    face.Merge(style.fontName);
    size.Merge(style.fontSize);
    bold.Merge(style.bold);
    italic.Merge(style.italic);
    underline.Merge(style.underline);
    strikeout.Merge(style.strikeout);
    color.Merge(style.color);
}

void CPropertyTextDialog::CValues::MergeItem(const CCTextItem& item)
{
    alignment.Merge(item.alignment);
    lineSpacing.Merge(item.lineSpacing);
    quality.Merge(item.quality);
}

// Covers every field that StoreAsDefault writes. Vertical alignment and margin are left out, so
// labels with different margins still allow storing.
bool CPropertyTextDialog::CValues::AllUniform() const
{
    return face.IsUniform() && size.IsUniform() && bold.IsUniform() && italic.IsUniform()
           && underline.IsUniform() && strikeout.IsUniform() && alignment.IsUniform()
           && lineSpacing.IsUniform() && quality.IsUniform() && color.IsUniform();
}

CPropertyTextDialog::CValues CPropertyTextDialog::Collect(const ItemList& items)
{
    CValues values;
    for (const std::shared_ptr<CCItem>& item : items) {
        // Items of other kinds are skipped and do not clear allLabels.
        const auto* text = KindCast<CCTextItem>(item.get());
        if (!text)
            continue;
        for (const CCTextDeco& style : text->StylesForPanel())
            values.MergeStyle(style);
        values.MergeItem(*text);
        // Any text item that is not a label makes allLabels false for the whole selection.
        if (const auto* label = dynamic_cast<const CCLabelBody*>(text)) {
            values.verticalAlignment.Merge(label->verticalAlignment);
            values.labelMargin.Merge(label->margin);
        } else {
            values.allLabels = false;
        }
    }
    // Placement merged from labels seen before a non-label is dropped, so a mixed selection shows
    // no label value.
    if (!values.allLabels) {
        values.verticalAlignment = {};
        values.labelMargin = {};
    }
    return values;
}

CPropertyTextDialog::CPropertyTextDialog(CPlexaDoc& doc, QWidget* parent)
    : CPropertyBaseDialog(doc, kTemplateId, parent)
{
    auto* grid = new QGridLayout(this);
    int row = 0;

    m_face = new CFontComboBox(this);
    grid->addWidget(m_face, row++, 0, 1, 4);

    m_size = MakeEdit(1008);
    auto* sizeSpin = new CPanelSpin(this);
    sizeSpin->setObjectName(QStringLiteral("1003"));
    grid->addWidget(new QLabel(QStringLiteral("サイズ"), this), row, 0);
    grid->addWidget(m_size, row, 1);
    grid->addWidget(sizeSpin, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("px"), this), row++, 3);

    // Each caption drawn in the variant it switches.
    auto makeStyleButton = [this](int id, const QString& caption, void (QFont::*set)(bool)) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QString::number(id));
        button->setCheckable(true);
        button->setMaximumWidth(28);
        QFont font = button->font();
        (font.*set)(true);
        button->setFont(font);
        return button;
    };
    m_bold = makeStyleButton(1004, QStringLiteral("B"), &QFont::setBold);
    m_italic = makeStyleButton(1005, QStringLiteral("I"), &QFont::setItalic);
    m_underline = makeStyleButton(1006, QStringLiteral("U"), &QFont::setUnderline);
    m_strikeout = makeStyleButton(1007, QStringLiteral("S"), &QFont::setStrikeOut);
    auto* styles = new QHBoxLayout;
    for (QPushButton* button : {m_bold, m_italic, m_underline, m_strikeout})
        styles->addWidget(button);
    styles->addStretch(1);
    grid->addLayout(styles, row++, 0, 1, 4);

    m_htmlFont = new QPushButton(QStringLiteral("HTMLフォント..."), this);
    m_htmlFont->setObjectName(QStringLiteral("1066"));
    // Stays disabled until UpdateButtons finds a mapping callback and a selected face.
    m_htmlFont->setEnabled(false);
    grid->addWidget(m_htmlFont, row++, 0, 1, 4);

    m_alignment = new QComboBox(this);
    m_alignment->setObjectName(QStringLiteral("1016"));
    m_alignment->addItems({QStringLiteral("左"), QStringLiteral("中央"), QStringLiteral("右")});
    grid->addWidget(new QLabel(QStringLiteral("横揃え"), this), row, 0);
    grid->addWidget(m_alignment, row++, 1, 1, 3);

    // A label's place in its item: the vertical alignment and the margin
    // inside the item's frame (enabled while a label is edited).
    m_verticalAlignment = new QComboBox(this);
    m_verticalAlignment->setObjectName(QStringLiteral("1090"));
    m_verticalAlignment->addItems({QStringLiteral("上"), QStringLiteral("中央"), QStringLiteral("下")});
    grid->addWidget(new QLabel(QStringLiteral("縦揃え"), this), row, 0);
    grid->addWidget(m_verticalAlignment, row++, 1, 1, 3);
    m_labelMargin = MakeEdit(1091);
    grid->addWidget(new QLabel(QStringLiteral("余白"), this), row, 0);
    grid->addWidget(m_labelMargin, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("px"), this), row++, 3);

    m_quality = new QComboBox(this);
    m_quality->setObjectName(QStringLiteral("1074"));
    m_quality->addItems({QStringLiteral("♯"), QStringLiteral("♭")});
    grid->addWidget(new QLabel(QStringLiteral("画質"), this), row, 0);
    grid->addWidget(m_quality, row++, 1, 1, 3);

    grid->addWidget(new QLabel(QStringLiteral("文字の色"), this), row, 0);
    m_colorSlot = AddColorSlot(grid, row++, 1056, 1012, QStringLiteral("文字の色"), false,
                               [this](const CCColorSpec& color, int kind) {
                                   Send(CIPUP_TextItem::TextColor, kind, false,
                                        [color](CIPUP_TextItem& r) { r.textColor = color; });
                               });

    m_lineSpacing = MakeEdit(1009);
    auto* spacingSpin = new CPanelSpin(this);
    spacingSpin->setObjectName(QStringLiteral("1010"));
    grid->addWidget(new QLabel(QStringLiteral("行間距離\nフォントサイズの"), this), row, 0);
    grid->addWidget(m_lineSpacing, row, 1);
    grid->addWidget(spacingSpin, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), row++, 3);

    m_default = MakeDefaultButton();
    grid->addWidget(m_default, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);

    connect(m_face, &QComboBox::activated, this, [this](int index) {
        // The item text at the chosen index is sent as the face name.
        const QString face = m_face->itemText(index);
        Send(CIPUP_TextItem::FontFace, CCChangeKind::FontFace, false, [face](CIPUP_TextItem& r) { r.fontFace = face; });
    });
    connect(m_size, &QLineEdit::textChanged, this, [this](const QString& text) {
        const float size = CPanelNumbers::TypedFontSize(text);
        Send(CIPUP_TextItem::FontSize, CCChangeKind::FontSize, false, [size](CIPUP_TextItem& r) { r.fontSize = size; });
    });
    connect(sizeSpin, &CPanelSpin::stepped, this, [this](int step) {
        // Each step scales the size by 1.01: one step gives 1.01 and three give about 1.0303. The
        // step is limited to the range -100 to 100, so one send scales by at most about 2.7048 or
        // 0.3697. The factor is sent rather than a size, and refreshPanel is set because the box
        // itself is not updated here.
        const float factor = static_cast<float>(std::pow(1.01, CPanelNumbers::Limit(step, -100, 100)));
        Send(CIPUP_TextItem::FontSizeFactor, CCChangeKind::FontSize, true,
             [factor](CIPUP_TextItem& r) { r.fontSizeFactor = factor; });
    });
    auto connectStyle = [this](QPushButton* button, int bit) {
        connect(button, &QPushButton::clicked, this, [this, bit](bool checked) {
            // All four buttons fill the same flag field; the mask bit says which style it means.
            Send(bit, CCChangeKind::NewStep, false, [checked](CIPUP_TextItem& r) { r.flag = checked; });
        });
    };
    connectStyle(m_bold, CIPUP_TextItem::Bold);
    connectStyle(m_italic, CIPUP_TextItem::Italic);
    connectStyle(m_underline, CIPUP_TextItem::Underline);
    connectStyle(m_strikeout, CIPUP_TextItem::StrikeOut);
    connect(m_alignment, &QComboBox::activated, this, [this](int index) {
        Send(CIPUP_TextItem::Alignment, CCChangeKind::NewStep, false, [index](CIPUP_TextItem& r) { r.alignment = index; });
    });
    connect(m_verticalAlignment, &QComboBox::activated, this, [this](int index) {
        Send(CIPUP_TextItem::VerticalAlignment, CCChangeKind::NewStep, false,
             [index](CIPUP_TextItem& r) { r.verticalAlignment = index; });
    });
    connect(m_labelMargin, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Text that is not a number, a negative value or NaN sends nothing. Larger values are
        // capped at kMaxMargin, so a margin typed too large sends the cap.
        bool ok = false;
        const double typed = text.trimmed().toDouble(&ok);
        if (!ok || !(typed >= 0.0))
            return;
        const float margin = static_cast<float>(std::min(typed, double(CCLabelBody::kMaxMargin)));
        Send(CIPUP_TextItem::LabelMargin, CCChangeKind::NewStep, false,
             [margin](CIPUP_TextItem& r) { r.labelMargin = margin; });
    });
    connect(m_quality, &QComboBox::activated, this, [this](int index) {
        Send(CIPUP_TextItem::Quality, CCChangeKind::NewStep, false, [index](CIPUP_TextItem& r) { r.quality = index; });
    });
    connect(m_lineSpacing, &QLineEdit::textChanged, this, [this](const QString& text) {
        const float spacing = CPanelNumbers::TypedLineSpacing(text);
        Send(CIPUP_TextItem::LineSpacing, CCChangeKind::LineSpacing, false,
             [spacing](CIPUP_TextItem& r) { r.lineSpacing = spacing; });
    });
    connect(spacingSpin, &CPanelSpin::stepped, this, [this](int step) {
        // Uses the same 1.01-per-step factor as the size spin, applied to line spacing.
        const float factor = static_cast<float>(std::pow(1.01, CPanelNumbers::Limit(step, -100, 100)));
        Send(CIPUP_TextItem::LineSpacingFactor, CCChangeKind::LineSpacing, true,
             [factor](CIPUP_TextItem& r) { r.lineSpacingFactor = factor; });
    });
    connect(m_default, &QPushButton::clicked, this, &CPropertyTextDialog::StoreAsDefault);
    connect(m_htmlFont, &QPushButton::clicked, this, [this] {
        // The mapping belongs to the face the text stores, which the page
        // names, even while the box shows the face that draws it here.
        if (m_fontMapping && m_face->currentIndex() >= 0)
            m_fontMapping(this, m_face->ChosenFace());
    });
}

void CPropertyTextDialog::SetFontMappingDialog(FontMappingDialog dialog)
{
    // Setting or clearing the callback changes whether the mapping button may be enabled, so the
    // buttons are checked again.
    m_fontMapping = std::move(dialog);
    UpdateButtons(Collect(Doc().GetItemsForPropertyPanels()));
}

bool CPropertyTextDialog::AcceptsItem(const CPlexaDoc&, const CCItem& item) const
{
    return IsKind<CCTextItem>(item);
}

void CPropertyTextDialog::LoadFromItems(const CCData&, const ItemList& items)
{
    const CValues v = Collect(items);
    CInternalUpdateAnchor anchor(*this);
    // An empty name asks the box to show no face when the items differ.
    m_face->SelectFace(v.face.IsUniform() ? v.face.value : QString());
    // The box shows the stored size divided by 100, so a stored 1200 shows as 12.
    SetEditText(m_size, v.size.IsUniform() ? CPanelNumbers::Format2(v.size.value / 100.0) : QString());
    // Style buttons have only two states, so a mixed style shows as unchecked.
    m_bold->setChecked(v.bold.IsUniform() && v.bold.value);
    m_italic->setChecked(v.italic.IsUniform() && v.italic.value);
    m_underline->setChecked(v.underline.IsUniform() && v.underline.value);
    m_strikeout->setChecked(v.strikeout.IsUniform() && v.strikeout.value);
    ShowIndex(m_alignment, v.alignment);
    ShowIndex(m_quality, v.quality);
    ShowIndex(m_verticalAlignment, v.verticalAlignment);
    SetEditText(m_labelMargin, v.labelMargin.IsUniform() ? CPanelNumbers::Format0(v.labelMargin.value) : QString());
    // The placement controls are usable only when every text item is a label.
    m_verticalAlignment->setEnabled(v.allLabels);
    m_labelMargin->setEnabled(v.allLabels);
    ColorSlot(m_colorSlot).sample->SetColor(v.color.value, v.color.IsUniform());
    SetEditText(m_lineSpacing, v.lineSpacing.IsUniform() ? CPanelNumbers::Format0(v.lineSpacing.value) : QString());
    UpdateButtons(v);
}

void CPropertyTextDialog::UpdateButtons(const CValues& values)
{
    // All values must agree before they can become defaults.
    m_default->setEnabled(values.AllUniform());
    m_htmlFont->setEnabled(m_fontMapping && m_face->currentIndex() >= 0);
}

void CPropertyTextDialog::Send(int bit, int kind, bool refresh, const std::function<void(CIPUP_TextItem&)>& fill)
{
    if (IsInternalUpdate())
        return;
    CIPUP_TextItem record;
    record.changeKind = kind;
    record.refreshPanel = refresh;
    record.fieldMask = bit;
    fill(record);
    SendUpdate(record);
    // Collects again from the document, not the loaded list, so the buttons follow the selection
    // as it stands after this change.
    UpdateButtons(Collect(Doc().GetItemsForPropertyPanels()));
}

void CPropertyTextDialog::StoreAsDefault()
{
    const CValues v = Collect(Doc().GetItemsForPropertyPanels());
    // Checked here as well, so a call made while values are mixed stores nothing.
    if (!v.AllUniform())
        return;
    CCTextDeco style;
    style.fontName = v.face.value;
    // The raw stored size is saved, not the divided value the box shows.
    style.fontSize = v.size.value;
    style.color = v.color.value;
    style.bold = v.bold.value;
    style.italic = v.italic.value;
    style.underline = v.underline.value;
    style.strikeout = v.strikeout.value;
    // A scratch text item carries only the paragraph settings to be saved.
    CCTextItem paragraph;
    paragraph.alignment = v.alignment.value;
    paragraph.lineSpacing = v.lineSpacing.value;
    paragraph.quality = v.quality.value;
    CProfile profile;
    style.SaveAsDefaults(profile);
    paragraph.SaveAsDefaults(profile);
}
