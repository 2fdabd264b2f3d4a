/*
 * Edits the drawing's size and background. Each keystroke in the width or height box sends one
 * record, with the extent clamped to 8 … 4000. Each colour-dialog change sends a background
 * record. Loading reads the size and background from the drawing under the guard, so those writes
 * send nothing. The default button copies the drawing's present size and background into the
 * stored canvas defaults.
 */
#include "CPropertyCanvasDialog.h"

#include "document/CDefaultCanvas.h"
#include "document/CPlexaDoc.h"
#include "items/CCItemTypes.h"
#include "items/CIPUP.h"
#include "model/CCData.h"
#include "panels/CPanelControls.h"
#include "panels/CPanelNumbers.h"
#include "platform/CProfile.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

CPropertyCanvasDialog::CPropertyCanvasDialog(CPlexaDoc& doc, QWidget* parent)
    : CPropertyBaseDialog(doc, kTemplateId, parent)
{
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("キャンバスサイズ"), this), row++, 0, 1, 4);
    m_width = MakeEdit(1054);
    m_height = MakeEdit(1001);
    grid->addWidget(m_width, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("x"), this), row, 2);
    grid->addWidget(m_height, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("背景"), this), row, 0);
    // solidOnly is false, so the background may be a gradient. The change kind derived from the
    // dialog's phase is passed through unchanged.
    m_colorSlot = AddColorSlot(grid, row++, 1056, 1012, QStringLiteral("キャンバスの色"), false,
                               [this](const CCColorSpec& color, int kind) {
                                   if (IsInternalUpdate())
                                       return;
                                   CIPUP_Canvas record;
                                   record.changeKind = kind;
                                   record.refreshPanel = false;
                                   record.fieldMask = CIPUP_Canvas::Background;
                                   record.background = color;
                                   SendUpdate(record);
                               });
    auto* defaults = MakeDefaultButton();
    grid->addWidget(defaults, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);

    // textChanged fires on every keystroke, so typing "12" sends 1, which is limited to 8, and
    // then 12.
    connect(m_width, &QLineEdit::textChanged, this, [this](const QString& text) {
        SendExtent(CIPUP_Canvas::Width, CCChangeKind::CanvasWidth, text);
    });
    connect(m_height, &QLineEdit::textChanged, this, [this](const QString& text) {
        SendExtent(CIPUP_Canvas::Height, CCChangeKind::CanvasHeight, text);
    });
    connect(defaults, &QPushButton::clicked, this, &CPropertyCanvasDialog::StoreAsDefault);
}

bool CPropertyCanvasDialog::AcceptsItem(const CPlexaDoc&, const CCItem&) const
{
    return false;
}

bool CPropertyCanvasDialog::AcceptsItems(const CCData&, const ItemList& items) const
{
    // This inverts the base rule: only the empty list is accepted.
    return items.empty();
}

void CPropertyCanvasDialog::LoadFromItems(const CCData& data, const ItemList&)
{
    const QRectF canvas = data.GetCanvasRect();
    CInternalUpdateAnchor anchor(*this);
    // Sizes are shown rounded to whole pixels; a width of 799.6 shows "800".
    SetEditText(m_width, QString::number(std::lround(canvas.width())));
    SetEditText(m_height, QString::number(std::lround(canvas.height())));
    ColorSlot(m_colorSlot).sample->SetColor(data.background, true);
}

void CPropertyCanvasDialog::SendExtent(int bit, int kind, const QString& text)
{
    if (IsInternalUpdate())
        return;
    CIPUP_Canvas record;
    record.changeKind = kind;
    record.refreshPanel = false;
    record.fieldMask = bit;
    const int extent = CPanelNumbers::TypedCanvasExtent(text);
    (bit == CIPUP_Canvas::Width ? record.width : record.height) = extent;
    SendUpdate(record);
}

void CPropertyCanvasDialog::StoreAsDefault()
{
    // The drawing holds what the boxes sent (a box may still show a number
    // that was limited).
    const CCData& data = *Doc().GetData();
    CDefaultCanvas canvas;
    canvas.width = data.width;
    canvas.height = data.height;
    canvas.background = data.background;
    CProfile profile;
    // The stored values are the drawing's width, height and background, saved through a CProfile
    // made just for this call.
    canvas.Save(profile);
}
