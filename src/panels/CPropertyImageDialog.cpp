/*
 * Builds the panel for picture items: an opacity box with a floating slider trigger, and two flip
 * checks. LoadFromItems merges every selected CCImageProperty and shows the values the items agree
 * on, leaving a control blank or indeterminate where they differ. Each user edit goes through
 * Send, which fills one CIPUP_Image record with a field mask and change kind and passes it to
 * SendUpdate. OnSliderTracking brackets a slider drag with start and end records, and m_sliderDrag
 * marks the opacity records sent between them as continuing.
 */
#include "CPropertyImageDialog.h"

#include "items/CCImageProperty.h"
#include "items/CCItemTypes.h"
#include "items/CIPUP.h"
#include "panels/CFloatingSlider.h"
#include "panels/CPanelControls.h"
#include "panels/CPanelNumbers.h"
#include "panels/CPropertyPanelUtil.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

using namespace CPropertyPanelUtil;

CPropertyImageDialog::CPropertyImageDialog(CPlexaDoc& doc, QWidget* parent)
    : CPropertyBaseDialog(doc, kTemplateId, parent)
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    m_opacity = MakeEdit(1055);
    // The panel may go before a slider it opened, which ends its drag.
    m_trigger = new CFloatingSliderTriggerCtrl(
        m_opacity, [panel = QPointer<CPropertyImageDialog>(this)](bool ends) {
            // A null QPointer means the panel is gone, so the drag's end is dropped instead of
            // reaching a destroyed object.
            if (panel)
                panel->OnSliderTracking(ends);
        },
        this);
    grid->addWidget(new QLabel(QStringLiteral("不透過率"), this), row, 0);
    grid->addWidget(m_opacity, row, 1);
    grid->addWidget(m_trigger, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("%"), this), row++, 3);
    m_flipHorizontal = new CTriStateCheck(QStringLiteral("左右反転"), this);
    m_flipHorizontal->setObjectName(QStringLiteral("1058"));
    m_flipVertical = new CTriStateCheck(QStringLiteral("上下反転"), this);
    m_flipVertical->setObjectName(QStringLiteral("1057"));
    grid->addWidget(m_flipHorizontal, row++, 0, 1, 4);
    grid->addWidget(m_flipVertical, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);

    // Each text change sends the parsed opacity; while a slider drag is open the record is flagged
    // continuing, so it joins the drag's one edit.
    connect(m_opacity, &QLineEdit::textChanged, this, [this](const QString& text) {
        const float opacity = CPanelNumbers::TypedOpacity(text);
        Send(CIPUP_Image::Opacity, CCChangeKind::ImageOpacity, false, m_sliderDrag,
             [opacity](CIPUP_Image& r) { r.opacity = opacity; });
    });
    connect(m_flipHorizontal, &QCheckBox::clicked, this, [this] {
        // Flips start a new step and set refreshPanel.
        const bool on = m_flipHorizontal->checkState() == Qt::Checked;
        Send(CIPUP_Image::FlipHorizontal, CCChangeKind::NewStep, true, false,
             [on](CIPUP_Image& r) { r.flipHorizontal = on; });
    });
    connect(m_flipVertical, &QCheckBox::clicked, this, [this] {
        const bool on = m_flipVertical->checkState() == Qt::Checked;
        Send(CIPUP_Image::FlipVertical, CCChangeKind::NewStep, true, false,
             [on](CIPUP_Image& r) { r.flipVertical = on; });
    });
}

bool CPropertyImageDialog::AcceptsItem(const CPlexaDoc&, const CCItem& item) const
{
    return item.HasProperty(u"CCImageProperty");
}

void CPropertyImageDialog::LoadFromItems(const CCData&, const ItemList& items)
{
    CPanelValue<float> opacity;
    CPanelValue<bool> flipHorizontal;
    CPanelValue<bool> flipVertical;
    for (const std::shared_ptr<CCItem>& item : items) {
        // Items without an image property are skipped, so they never make a field mixed.
        if (const auto* p = dynamic_cast<const CCImageProperty*>(item->GetProperty())) {
            opacity.Merge(p->opacity);
            flipHorizontal.Merge(p->flipHorizontal);
            flipVertical.Merge(p->flipVertical);
        }
    }
    CInternalUpdateAnchor anchor(*this);
    // A mixed opacity leaves the box empty.
    SetEditText(m_opacity, opacity.IsUniform() ? CPanelNumbers::Format2(opacity.value) : QString());
    ShowCheck(m_flipHorizontal, flipHorizontal);
    ShowCheck(m_flipVertical, flipVertical);
}

void CPropertyImageDialog::Send(int bit, int kind, bool refresh, bool continuing,
                                const std::function<void(CIPUP_Image&)>& fill)
{
    if (IsInternalUpdate())
        return;
    // Only the bit in fieldMask names the field that fill sets; the rest of the record keeps its
    // defaults.
    CIPUP_Image record;
    record.changeKind = kind;
    record.refreshPanel = refresh;
    record.continuing = continuing;
    record.fieldMask = bit;
    fill(record);
    SendUpdate(record);
}

void CPropertyImageDialog::OnSliderTracking(bool ends)
{
    // The drag's records keep one edit open from its start to its end.
    if (!ends && !m_sliderDrag) {
        m_sliderDrag = true;
        Send(CIPUP_Image::SliderStart, CCChangeKind::ImageOpacity, false, true, [](CIPUP_Image&) {});
    } else if (ends && m_sliderDrag) {
        m_sliderDrag = false;
        Send(CIPUP_Image::SliderEnd, CCChangeKind::ImageOpacity, false, false, [](CIPUP_Image&) {});
    }
}
