/*
 * Shared machinery of the property panels: it builds edit boxes, the default button and colour
 * slots, sends update records, tracks each slot's colour dialog and filters shortcuts. Subclasses
 * create their controls through these helpers and then install the shortcut filter. Their handlers
 * check IsInternalUpdate and route records through SendUpdate, which emits the signal and then has
 * the document apply the record. A colour dialog opened by a slot reports back through
 * OnColorNotice, which finds the slot by dialog pointer. internalUpdateDepth, raised by
 * CInternalUpdateAnchor, is the shared state that keeps the panel's own writes from being sent as
 * edits.
 */
#include "CPropertyBaseDialog.h"

#include "colour/CCheckerBackground.h"
#include "document/CPlexaDoc.h"
#include "items/CIPUP.h"
#include "panels/CColorDialogLink.h"
#include "panels/CPanelControls.h"
#include "platform/CWindowNotice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

CPropertyBaseDialog::CPropertyBaseDialog(CPlexaDoc& doc, int templateId, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_templateId(templateId)
{
    // The panel's object name is its template id, the same scheme its controls use.
    setObjectName(QString::number(templateId));
}

CPropertyBaseDialog::~CPropertyBaseDialog() = default;

// An empty list is refused, so a panel for items never claims the empty selection. A single null
// pointer refuses the whole list.
bool CPropertyBaseDialog::AcceptsItems(const CCData&, const ItemList& items) const
{
    if (items.empty())
        return false;
    for (const std::shared_ptr<CCItem>& item : items) {
        if (!item || !AcceptsItem(m_doc, *item))
            return false;
    }
    return true;
}

void CPropertyBaseDialog::SendUpdate(CIPUP& record)
{
    Q_EMIT updateSending(record);
    m_doc.ApplyPropertyUpdate(record);
}

void CPropertyBaseDialog::SetColorDialogOpener(CColorDialogOpener* opener)
{
    m_opener = opener;
    for (CColorSlot& slot : m_colorSlots)
        slot.button->setEnabled(m_opener != nullptr);
}

void CPropertyBaseDialog::InstallShortcutFilter()
{
    // findChildren searches recursively, so nested controls are covered too. Widgets created after
    // this call get no filter.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
}

QLineEdit* CPropertyBaseDialog::MakeEdit(int id)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setMaximumWidth(72);
    // Enter hands the keyboard to the canvas.
    connect(edit, &QLineEdit::returnPressed, this, [this] {
        // m_canvas is a QPointer, so a canvas that was destroyed reads as null and Enter then does
        // nothing.
        if (QWidget* canvas = m_canvas)
            canvas->setFocus();
    });
    return edit;
}

QPushButton* CPropertyBaseDialog::MakeDefaultButton()
{
    auto* button = new QPushButton(QStringLiteral("既定値にする"), this);
    // Unlike MakeEdit, the id here is fixed, so every panel's default button has the same object
    // name.
    button->setObjectName(QStringLiteral("1089"));
    return button;
}

int CPropertyBaseDialog::AddColorSlot(QGridLayout* grid, int row, int sampleId, int buttonId,
                                      const QString& caption, bool solidOnly,
                                      std::function<void(const CCColorSpec&, int)> send)
{
    CColorSlot slot;
    // The sample asks the panel for checker colours at paint time, so a later SetCheckerSource
    // applies without rebuilding the samples.
    slot.sample = new CColorSample([this] { return CheckerPreset(); }, this);
    slot.sample->setObjectName(QString::number(sampleId));
    slot.button = new QPushButton(QStringLiteral("..."), this);
    slot.button->setObjectName(QString::number(buttonId));
    slot.button->setMaximumWidth(32);
    slot.button->setEnabled(m_opener != nullptr);
    slot.caption = caption;
    slot.solidOnly = solidOnly;
    slot.send = std::move(send);
    auto* line = new QHBoxLayout;
    line->addWidget(slot.sample);
    line->addWidget(slot.button);
    line->addStretch(1);
    grid->addLayout(line, row, 1, 1, 3);
    // The index is read before push_back, so it equals the new slot's position. The click handler
    // captures this index rather than a reference, because later slots may reallocate the vector.
    const int index = int(m_colorSlots.size());
    connect(slot.button, &QPushButton::clicked, this, [this, index] { OpenColorDialog(index); });
    m_colorSlots.push_back(std::move(slot));
    return index;
}

CCheckerPreset CPropertyBaseDialog::CheckerPreset() const
{
    // Without a source, a new CCheckerBackground supplies its current preset.
    return m_checker ? m_checker() : CCheckerBackground().Current();
}

void CPropertyBaseDialog::SetEditText(QLineEdit* edit, const QString& text)
{
    // The anchor spans setText, so the textChanged it emits is ignored by every handler that
    // checks IsInternalUpdate.
    CInternalUpdateAnchor anchor(*this);
    if (edit->text() != text)
        edit->setText(text);
}

void CPropertyBaseDialog::OpenColorDialog(int index)
{
    CColorSlot& slot = m_colorSlots[size_t(index)];
    // A second click on "..." raises the open dialog instead of opening another one. slot.dialog
    // is a QPointer, so a dialog that was destroyed also reads as null here.
    if (slot.dialog) {
        slot.dialog->raise();
        slot.dialog->activateWindow();
        return;
    }
    if (!m_opener)
        return;
    slot.dialog = m_opener->OpenColorDialog(this, slot.caption, slot.sample->Color(), slot.solidOnly);
}

void CPropertyBaseDialog::OnColorNotice(QWidget* dialog, const CColorDialogNotice& notice)
{
    const CCColorSpec& color = notice.color;
    for (CColorSlot& slot : m_colorSlots) {
        // A null dialog matches no slot. The loop returns at the first match, so a notice reaches
        // only one slot.
        if (!dialog || slot.dialog != dialog)
            continue;
        switch (notice.code) {
        case CColorDialogNotice::Closed:
            slot.dialog = nullptr;
            break;
        case CColorDialogNotice::ColorChanged:
            // The sample shows the new colour before send runs, and send gets the change kind
            // derived from the dialog's phase.
            slot.sample->SetColor(color, true);
            slot.send(color, CColorDialogNotice::ChangeKindForPhase(notice.phase));
            break;
        case CColorDialogNotice::GestureEnded: {
            // The next colour change starts a new undo step.
            CIPUP marker;
            marker.onlySetKind = true;
            marker.changeKind = 0;
            // The marker goes through SendUpdate like any record, so updateSending listeners see
            // it too.
            SendUpdate(marker);
            break;
        }
        default:
            break;
        }
        return;
    }
}

bool CPropertyBaseDialog::event(QEvent* event)
{
    switch (int(event->type())) {
    // The switch runs on int so the custom event constant can serve as a case label. Every sample
    // repaints over the new checker, and the event is consumed.
    case CWindowNotice::CBackgroundChanged::kType:
        for (CColorSlot& slot : m_colorSlots)
            slot.sample->update();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool CPropertyBaseDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The command keys of the panel's table go to the program's shortcuts
    // (an edit box would claim Ctrl+Z for its own undo); the editing keys stay
    // with the control, even one that does nothing with them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (CPropertyShortcuts::IsCommandKey(key->key(), key->modifiers())) {
            // Ignoring ShortcutOverride lets the program's shortcut fire instead of the control
            // claiming the key. Returning true keeps the event from the control.
            event->ignore();
            return true;
        }
        if (CPropertyShortcuts::IsEditingKey(key->key(), key->modifiers())) {
            // Accepting ShortcutOverride makes the key arrive at the control as an ordinary key
            // press, so no program shortcut takes it.
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace CPropertyShortcuts {

bool IsCommandKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Shift, Ctrl and Alt count; other modifier flags such as keypad or Meta are masked out
    // before the exact comparisons below.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::AltModifier)
        return key == Qt::Key_Backspace;
    if (mods == Qt::ControlModifier)
        return key == Qt::Key_Z || key == Qt::Key_Y || key == Qt::Key_N || key == Qt::Key_O
               || key == Qt::Key_S || key == Qt::Key_P
               // The desktop's keys: quit, duplicate, the zoom keys.
               || key == Qt::Key_Q || key == Qt::Key_D || key == Qt::Key_0 || key == Qt::Key_8
               || key == Qt::Key_9 || key == Qt::Key_Plus || key == Qt::Key_Equal || key == Qt::Key_Minus;
    // Redo and save as; "+" is a shifted key on most layouts.
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
        return key == Qt::Key_Z || key == Qt::Key_S || key == Qt::Key_Plus;
    return false;
}

bool IsEditingKey(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier)
        return key == Qt::Key_Delete;
    // Shift+Delete and Shift+Insert, together with Ctrl+Insert below, are the cut, paste and copy
    // alternatives.
    if (mods == Qt::ShiftModifier)
        return key == Qt::Key_Delete || key == Qt::Key_Insert;
    if (mods == Qt::ControlModifier)
        return key == Qt::Key_C || key == Qt::Key_Insert || key == Qt::Key_X || key == Qt::Key_V
               || key == Qt::Key_A;
    return false;
}

} // namespace CPropertyShortcuts
