// The text item's own answers to the edit commands while it is being edited,
// and where its caret stands for the canvas window and the input method.
#include "CCTextItem.h"

#include "items/CCmdMsgResultItem.h"
#include "platform/CCommandIds.h"
#include "platform/CSystemBeep.h"
#include "text/CCTextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

const QMimeData* ClipboardData()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

bool ClipboardHasText()
{
    const QMimeData* data = ClipboardData();
    return data && CCTextClipboard::HasText(*data);
}

void CopyToClipboard(const CCTextItem& item)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    std::unique_ptr<QMimeData> data = CCTextClipboard::Build(item);
    if (clipboard && data)
        clipboard->setMimeData(data.release());   // the clipboard owns it
}

} // namespace

// Answers without touching the text. A null result leaves the command to other handling. An empty
// result takes the command with nothing to do. Execute and Replacement results carry the change
// kind for the undo step.
std::shared_ptr<CCmdMsgResultItem> CCTextItem::OnCommand(int command)
{
    if (!editing)
        return nullptr;
    // Clamping first makes LineLength and the end-of-text test below see positions inside the
    // current lines.
    ClampPositions();
    switch (command) {
    case CCommandIds::ID_EDIT_CLEAR: {
        const int last = static_cast<int>(lines.size()) - 1;
        // With three lines and the last holding 5 code units, a caret at {2, 5} with no selection
        // has nothing after it, so Delete changes nothing.
        if (!HasSelection() && caret == CCTextPosition{last, LineLength(last)})
            return std::make_shared<CCmdMsgResultItem>();   // nothing after the caret
        // Removing a selection is NewStep, while deleting the cluster after the caret is
        // DeletingCharacters.
        auto answer = CCmdMsgResultItem::Execute(HasSelection() ? CCChangeKind::NewStep
                                                                : CCChangeKind::DeletingCharacters);
        answer->partialRepaint = true;
        return answer;
    }
    case CCommandIds::ID_EDIT_COPY:
        CopyToClipboard(*this);
        // Copy changes no text, so only an empty result is needed.
        return std::make_shared<CCmdMsgResultItem>();
    case CCommandIds::ID_EDIT_CUT: {
        if (!HasSelection())
            return std::make_shared<CCmdMsgResultItem>();
        auto answer = CCmdMsgResultItem::Execute(CCChangeKind::NewStep);
        answer->partialRepaint = true;
        return answer;
    }
    case CCommandIds::ID_EDIT_PASTE: {
        // The text goes into a copy first, so that data that cannot be read
        // or does not fit opens no undo step and leaves the text as it was.
        const QMimeData* data = ClipboardData();
        if (!data || !CCTextClipboard::HasText(*data))
            return std::make_shared<CCmdMsgResultItem>();
        // Pasting into a clone leaves this item untouched until the clone replaces it. Refused
        // (over the limits) beeps, and any other result that is not Pasted is silent.
        const std::shared_ptr<CCItem> copy = Clone();
        const CCTextClipboard::PasteResult result =
            CCTextClipboard::Paste(static_cast<CCTextItem&>(*copy), *data, false);
        if (result == CCTextClipboard::PasteResult::Refused)
            CSystemBeep::Beep(CSystemBeep::Error);
        if (result != CCTextClipboard::PasteResult::Pasted)
            return std::make_shared<CCmdMsgResultItem>();
        auto answer = CCmdMsgResultItem::Replacement(copy);
        answer->changeKind = CCChangeKind::NewStep;
        return answer;
    }
    case CCommandIds::ID_EDIT_SELECT_ALL: {
        // Selecting changes no text: it only ends the running typing step.
        const int last = static_cast<int>(lines.size()) - 1;
        // Putting the anchor at {0, 0} and extending to the end selects everything. For a single
        // empty line both ends are {0, 0}, so the selection is empty.
        MoveCaret(CCTextPosition{0, 0}, false);
        MoveCaret(CCTextPosition{last, LineLength(last)}, true);
        auto answer = std::make_shared<CCmdMsgResultItem>();
        answer->setKindOnly = true;
        answer->changeKind = CCChangeKind::NewStep;
        answer->partialRepaint = true;
        return answer;
    }
    default:
        return nullptr;
    }
}

void CCTextItem::ExecuteCommand(int command)
{
    if (!editing)
        return;
    // Cut copies before DeleteSelection, so the clipboard gets the selected text. Cut without a
    // selection changes nothing here.
    if (command == CCommandIds::ID_EDIT_CLEAR) {
        DeleteForward();
    } else if (command == CCommandIds::ID_EDIT_CUT && HasSelection()) {
        CopyToClipboard(*this);
        DeleteSelection();
    }
}

bool CCTextItem::UpdateCommandUI(int command, CCmdUI& ui) const
{
    // False leaves the command's enabled state to other handlers.
    if (!editing)
        return false;
    switch (command) {
    case CCommandIds::ID_EDIT_CLEAR:
    case CCommandIds::ID_EDIT_SELECT_ALL:
        ui.Enable(true);
        return true;
    case CCommandIds::ID_EDIT_COPY:
    case CCommandIds::ID_EDIT_CUT:
        ui.Enable(HasSelection());
        return true;
    case CCommandIds::ID_EDIT_PASTE:
        // Paste is enabled only for clipboard data that CCTextClipboard can read as text.
        ui.Enable(ClipboardHasText());
        return true;
    default:
        return false;
    }
}

std::optional<std::array<QPointF, 4>> CCTextItem::CaretQuad(double width) const
{
    // With no lines, CaretQuadAt would have no line to place the caret on.
    if (!editing || lines.empty())
        return std::nullopt;
    return CaretQuadAt(caret, width);
}
