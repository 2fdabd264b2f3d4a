// The text item's own answers to the edit commands while it is being edited,
// and where its caret stands for the canvas window and the input method.
#include "CCTextItem.h"

#include "items/CCGeometry.h"
#include "items/CCmdMsgResultItem.h"

namespace {

constexpr int kDeleteCommand = 57632;
constexpr int kSelectAllCommand = 57642;

} // namespace

std::shared_ptr<CCmdMsgResultItem> CCTextItem::OnCommand(int command)
{
    if (!editing)
        return nullptr;
    ClampPositions();
    switch (command) {
    case kDeleteCommand: {
        const int last = static_cast<int>(lines.size()) - 1;
        if (!HasSelection() && caret == CCTextPosition{last, LineLength(last)})
            return std::make_shared<CCmdMsgResultItem>();   // nothing after the caret
        auto answer = CCmdMsgResultItem::Execute(HasSelection() ? CCChangeKind::NewStep
                                                                : CCChangeKind::DeletingCharacters);
        answer->partialRepaint = true;
        return answer;
    }
    case kSelectAllCommand: {
        // Selecting changes no text: it only ends the running typing step.
        const int last = static_cast<int>(lines.size()) - 1;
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
    if (editing && command == kDeleteCommand)
        DeleteForward();
}

bool CCTextItem::UpdateCommandUI(int command, CCmdUI& ui) const
{
    if (!editing || (command != kDeleteCommand && command != kSelectAllCommand))
        return false;
    ui.Enable(true);
    return true;
}

std::optional<std::array<QPointF, 4>> CCTextItem::CaretQuad(double width) const
{
    if (!editing || lines.empty())
        return std::nullopt;
    Layout();
    const CCTextPosition p = ClampPosition(caret);
    const CCTextLine& line = *lines[static_cast<size_t>(p.line)];
    const double x = XOfPosition(p);
    const double top = line.origin.y();
    const double bottom = top + line.box.height();
    std::array<QPointF, 4> quad = {QPointF(x, top), QPointF(x + width, top), QPointF(x + width, bottom),
                                   QPointF(x, bottom)};
    for (QPointF& corner : quad)
        corner = CCGeometry::RotatePoint(corner, Anchor(), rotation / 100.0);
    return quad;
}
