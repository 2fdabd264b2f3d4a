// The keyboard side of the canvas window: keys and typed text go to the
// single selected item first (a text item being edited moves its caret and
// takes the text), the arrow keys nudge the selection otherwise, Escape
// cancels the placement tool, and the input method composes at the caret.

#include "CPlexaCtrl.h"

#include "canvas/CLabelInput.h"

#include "document/CPlexaDoc.h"
#include "items/CDrawResources.h"
#include "items/CKeyInputResultItem.h"
#include "model/CCGlueLinks.h"
#include "model/CCData.h"
#include "platform/CProfile.h"
#include "platform/CSystemBeep.h"
#include "text/CCLabelText.h"
#include "text/CCTextItem.h"
#include "text/CHitTestResultTextItem.h"

#include <QInputMethodEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineF>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {

constexpr int kVkReturn = 0x0D;
constexpr int kVkF2 = 0x71;

std::shared_ptr<CCItem> InputItem(const std::shared_ptr<CCItem>& item) { return LabelInputItem(item); }

std::shared_ptr<CCTextItem> EditedText(const std::shared_ptr<CCItem>& item)
{
    auto text = KindCast<CCTextItem>(InputItem(item));
    return text && text->editing ? text : nullptr;
}

} // namespace

// ---- keys ---------------------------------------------------------------------------

void CPlexaCtrl::keyPressEvent(QKeyEvent* event)
{
    const int vk = CCanvasKeys::VirtualKeyFor(event->key());
    // Qt marks keys the system repeats; a key pressed again while held (the
    // release never came) is a repeat too.
    const bool repeat = m_keyDown.Press(vk) || event->isAutoRepeat();

    if (event->key() == Qt::Key_Escape) {
        if (m_editor.Cancel()) {
            // The gesture is taken back; the rest of the drag does nothing.
        } else if (EndLabelEditing()) {
            // The gesture is taken back; the rest of the drag does nothing.
        } else if (m_doc.GetToolIndex() != CCTool::Select) {
            m_doc.SetTool(CCTool::Select, nullptr);
            ShowHoverCursor(viewport()->mapFromGlobal(QCursor::pos()));
        }
        event->accept();
        return;
    }

    CCKeyInput key;
    key.vk = vk;
    key.repeat = repeat;
    key.ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    key.shift = event->modifiers().testFlag(Qt::ShiftModifier);

    // While a button is held the keys belong to the gesture (a handle drag or
    // a placement) and nothing is nudged or typed.
    if (Gesture().IsActive()) {
        if (vk != 0)
            m_editor.Key(key);
        event->accept();
        return;
    }

    int index = -1;
    if (const std::shared_ptr<CCItem> item = vk != 0 ? SingleSelected(&index) : nullptr) {
        if (const std::shared_ptr<CKeyInputResultItem> answer = InputItem(item)->ClassifyKey(&m_doc, key)) {
            RunKeyAnswer(index, *answer, &key, nullptr);
            event->accept();
            return;
        }
        // F2 or Enter puts a caret into the label of the one selected item.
        if ((vk == kVkF2 || vk == kVkReturn) && !key.ctrl && !key.shift && !item->IsEditingLabel()
            && TakesLabel(*item) && StartLabelEditing(index, nullptr)) {
            event->accept();
            return;
        }
    }

    if (const std::optional<QPointF> nudge = CCanvasKeys::NudgeFor(vk)) {
        if (Data() && Data()->HasSelection()) {
            NudgeSelection(*nudge);
            event->accept();
            return;
        }
    }

    // Alt with a letter is a menu key, not typing.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (!(mods.testFlag(Qt::AltModifier) && !mods.testFlag(Qt::ControlModifier)) && !event->text().isEmpty()) {
        const QString text = m_typed.Collect(event->text());
        if (!text.isEmpty() && TypeText(text)) {
            event->accept();
            return;
        }
        if (m_typed.PendingHighSurrogate() != 0) {
            event->accept();   // the first half of a pair waits for the second
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CPlexaCtrl::keyReleaseEvent(QKeyEvent* event)
{
    // A release the system sends between auto-repeated presses keeps the
    // key held, so the presses that follow are repeats.
    if (!event->isAutoRepeat())
        m_keyDown.Release(CCanvasKeys::VirtualKeyFor(event->key()));
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CPlexaCtrl::RunKeyAnswer(int index, const CKeyInputResultItem& answer, const CCKeyInput* key,
                              const QString* text)
{
    if (answer.applyAsChange) {
        CEditTransaction edit = m_doc.OpenItemEdit(answer.changeKind, CPlexaDoc::EditScope::Selection);
        CCItem& item = *InputItem(edit.Data().items[size_t(index)]);
        bool taken = true;
        if (key)
            item.ApplyKey(*key);
        else if (text)
            taken = item.ApplyText(*text);
        if (!taken) {
            // Over the line or length limits: nothing changed, so no undo
            // step is left behind.
            edit.Abandon();
            CSystemBeep::Beep(CSystemBeep::Error);
            return;
        }
        edit.Commit(CPlexaDoc::HintItems);
        return;
    }
    if (answer.setKindOnly)
        m_doc.SetChangeKind(answer.changeKind);
    if (answer.setKindOnly || answer.repaint || answer.secondRepaint)
        m_doc.UpdateAllViews(CPlexaDoc::HintItems);
}

bool CPlexaCtrl::TypeText(const QString& text)
{
    if (text.isEmpty() || Gesture().IsActive())
        return false;
    int index = -1;
    const std::shared_ptr<CCItem> item = SingleSelected(&index);
    if (!item)
        return false;
    const std::shared_ptr<CKeyInputResultItem> answer = InputItem(item)->ClassifyText(text);
    if (!answer) {
        // Typing into a selected shape starts its label.
        if (!item->IsEditingLabel() && TakesLabel(*item))
            return StartLabelEditing(index, &text);
        return false;
    }
    // An item that takes text but answers it with nothing to do refused it
    // (a text over its line or length limits).
    if (!answer->applyAsChange && !answer->setKindOnly)
        CSystemBeep::Beep(CSystemBeep::Error);
    RunKeyAnswer(index, *answer, nullptr, &text);
    return true;
}

bool CPlexaCtrl::StartLabelEditing(int index, const QString* text, const std::optional<QPointF>& at)
{
    const CCData* data = Data();
    if (!data || index < 0 || index >= int(data->items.size()) || !TakesLabel(*data->items[size_t(index)]))
        return false;
    if (text && text->isEmpty())
        return false;
    // Showing a caret changes no stored state: on the item as it is, an empty
    // label (drawn and stored as nothing) takes the caret. Typed text then
    // goes through the edit of a typing step, as in a text box.
    const std::shared_ptr<CCItem>& item = data->items[size_t(index)];
    if (!item->Label())
        item->SetLabel(CCLabelText::CreateForEditing(CProfile()));
    const auto body = KindCast<CCTextItem>(item->Label()->Body());
    if (!body)
        return false;
    CCLabelFrame frame;
    if (item->GetLabelFrame(frame))
        item->Label()->Place(frame);
    body->editing = true;
    const int lastLine = int(body->lines.size()) - 1;
    CCTextPosition caret{lastLine, body->LineLength(lastLine)};
    if (at) {
        if (const auto hit = body->PositionFromPoint(*at, 0.0))
            caret = hit->position;
    }
    body->MoveCaret(caret, false);
    m_doc.SetChangeKind(CCChangeKind::NewStep);
    if (text) {
        if (const std::shared_ptr<CKeyInputResultItem> answer = body->ClassifyText(*text))
            RunKeyAnswer(index, *answer, nullptr, text);
    }
    m_doc.UpdateAllViews(CPlexaDoc::HintSelection);
    SyncCaret();
    return true;
}

bool CPlexaCtrl::EndLabelEditing()
{
    const std::shared_ptr<CCItem> item = SingleSelected();
    if (!item || !item->IsEditingLabel())
        return false;
    if (const auto body = KindCast<CCTextItem>(item->Label()->Body()))
        body->LeaveEditing();
    m_doc.UpdateAllViews(CPlexaDoc::HintSelection);
    SyncCaret();
    return true;
}

void CPlexaCtrl::NudgeSelection(const QPointF& offset)
{
    // Kind 4: a run of nudges continues one undo step until anything else
    // (a selection change, a gesture, a pointer move) ends it.
    CEditTransaction edit = m_doc.OpenEdit(CCChangeKind::ArrowNudge, CPlexaDoc::EditScope::Selection);
    // Nudged lines leave the items that stay.
    CCGlueLinks::DetachFromUnselected(edit.Data());
    for (const std::shared_ptr<CCItem>& item : edit.Data().GetSelectedItems())
        item->MoveBy(offset.x(), offset.y());
    edit.Commit(CPlexaDoc::HintItems);
}

// ---- caret and input method --------------------------------------------------------

void CPlexaCtrl::SyncCaret()
{
    const std::shared_ptr<CCItem> selected = SingleSelected();
    if (selected && selected->IsEditingLabel()) {
        // The caret stands where the label is laid out now.
        CCLabelFrame frame;
        if (selected->GetLabelFrame(frame))
            selected->Label()->Place(frame);
    }
    const std::shared_ptr<CCTextItem> text = EditedText(selected);
    if (!text) {
        if (m_caretQuad)
            SetCaret(std::nullopt);
        if (!m_preedit.isEmpty()) {
            m_preedit.clear();
            m_composing = false;
        }
        return;
    }
    const double s = m_view.Scale();
    const std::optional<std::array<QPointF, 4>> canvasQuad = text->CaretQuad(CDrawResources::Get().caretWidth / s);
    std::optional<std::array<QPointF, 4>> quad;
    if (canvasQuad) {
        quad.emplace();
        for (size_t i = 0; i < 4; ++i)
            (*quad)[i] = (*canvasQuad)[i] * s;
    }
    if (quad != m_caretQuad)
        SetCaret(quad);
    else
        UpdateInputMethod();
}

void CPlexaCtrl::inputMethodEvent(QInputMethodEvent* event)
{
    // Composition shows the input method's own text at the caret: the caret
    // hides and stops blinking until it ends. Committed text is typing.
    const QString commit = m_typed.Collect(event->commitString());
    if (event->replacementLength() > 0)
        SelectForReplacement(event->replacementStart(), event->replacementLength());
    if (!commit.isEmpty())
        TypeText(commit);
    const QString preedit = event->preeditString();
    const bool composing = !preedit.isEmpty();
    if (composing && !m_caretQuad) {
        // Composing into a selected shape: its label shows the caret the
        // composition stands at.
        int index = -1;
        if (const std::shared_ptr<CCItem> item = SingleSelected(&index); item && TakesLabel(*item))
            StartLabelEditing(index, nullptr);
    }
    const bool changed = preedit != m_preedit;
    m_preedit = preedit;
    if (composing != m_composing) {
        m_composing = composing;
        if (m_focused) {
            if (composing)
                m_caretTimer->stop();
            else
                m_caretTimer->start();
        }
    }
    if (changed || commit.isEmpty())
        RepaintWindowRect(ClientRect(), false, false);
    event->accept();
}

void CPlexaCtrl::SelectForReplacement(int start, int length)
{
    // Reconversion: the input method replaces a run of the caret's line given
    // relative to the caret. A run outside the line is ignored.
    const std::shared_ptr<CCTextItem> text = EditedText(SingleSelected());
    if (!text || !text->IsValidPosition(text->caret))
        return;
    const CCTextPosition caret = text->caret;
    const qint64 from = qint64(caret.ch) + start;
    const qint64 to = from + length;
    if (from < 0 || to > text->LineLength(caret.line))
        return;
    text->MoveCaret(CCTextPosition{caret.line, int(from)}, false);
    text->MoveCaret(CCTextPosition{caret.line, int(to)}, true);
    m_doc.SetChangeKind(CCChangeKind::NewStep);
}

void CPlexaCtrl::DrawPreedit(QPainter& g) const
{
    // The composition stands at the caret in the caret's style, underlined,
    // turned with the text (painter in window pixels, canvas origin at 0,0).
    const std::shared_ptr<CCTextItem> text = EditedText(SingleSelected());
    if (!text || m_preedit.isEmpty() || !m_caretQuad)
        return;
    const CCTextDeco& style = text->CaretStyle();
    QFont font = style.MakeFont(96.0, true);
    font.setPixelSize(std::max(1, int(std::lround(style.PixelSize() * m_view.Scale()))));
    const QPointF top = (*m_caretQuad)[0];
    const QPointF bottom = (*m_caretQuad)[3];
    const double height = QLineF(top, bottom).length();
    g.save();
    g.translate(top);
    g.rotate(text->rotation / 100.0);
    g.setFont(font);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(m_preedit);
    const QRectF box(0.0, 0.0, width, std::max(height, metrics.height()));
    g.fillRect(box, Qt::white);
    g.setPen(QPen(Qt::black, 1.0));
    g.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, m_preedit);
    g.setPen(QPen(Qt::black, 1.0, Qt::DashLine));
    g.drawLine(QPointF(0.0, box.bottom() - 1.0), QPointF(width, box.bottom() - 1.0));
    g.restore();
}

QVariant CPlexaCtrl::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const std::shared_ptr<CCTextItem> text = EditedText(SingleSelected());
    switch (query) {
    case Qt::ImEnabled: {
        // A selected shape takes composed text too: it starts its label.
        const std::shared_ptr<CCItem> item = SingleSelected();
        return m_focused && (m_caretQuad.has_value() || (item && !item->IsEditingLabel() && TakesLabel(*item)));
    }
    case Qt::ImCursorRectangle: {
        if (!m_caretQuad)
            return QRect();
        // The composition window opens at the caret's first corner.
        const QPointF p = (*m_caretQuad)[0] + m_view.Origin() - QPointF(m_view.scrollPos);
        const QPoint corner(int(std::lround(p.x())), int(std::lround(p.y())));
        const QPoint inCtrl = viewport()->mapTo(this, corner);
        const double height = QLineF((*m_caretQuad)[0], (*m_caretQuad)[3]).length();
        return QRect(inCtrl, QSize(1, std::max(1, int(std::lround(height)))));
    }
    case Qt::ImFont: {
        if (!text)
            return CDrawResources::Get().statusFont;
        QFont font = text->CaretStyle().MakeFont(96.0, true);
        font.setPixelSize(std::max(1, int(std::lround(text->CaretStyle().PixelSize() * m_view.Scale()))));
        return font;
    }
    // Reconversion works on the caret's line: the input method reads it, the
    // caret and anchor offsets in it and the selected text.
    case Qt::ImSurroundingText:
        return text && text->IsValidPosition(text->caret) ? text->lines[size_t(text->caret.line)]->GetText()
                                                          : QString();
    case Qt::ImCursorPosition:
        return text && text->IsValidPosition(text->caret) ? text->caret.ch : 0;
    case Qt::ImAnchorPosition: {
        if (!text || !text->IsValidPosition(text->caret))
            return 0;
        // An anchor on another line stands at this line's start or end.
        const CCTextPosition& anchor = text->selectionAnchor;
        if (anchor.line == text->caret.line)
            return anchor.ch;
        return anchor < text->caret ? 0 : text->LineLength(text->caret.line);
    }
    case Qt::ImCurrentSelection:
        return text ? text->SelectedText() : QString();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
