#pragma once

#include "items/CIPUP.h"
#include "platform/CProfile.h"
#include "text/CCTextItem.h"

#include <memory>

namespace plexa::test {

// A new text item (tool 0, built-in defaults) holding `text`; lines split at
// "\n". The caret ends behind the text.
inline std::shared_ptr<CCTextItem> MakeText(const QString& text = QString())
{
    auto item = std::make_shared<CCTextItem>();
    item->InitForTool(0, CProfile());
    if (!text.isEmpty())
        item->InsertText(text, false);
    return item;
}

// A run-style update that sets one flag bit (bold, italic ...) to `on`.
inline CIPUP_TextItem FlagUpdate(int bit, bool on = true)
{
    CIPUP_TextItem u;
    u.fieldMask = bit;
    u.flag = on;
    return u;
}

inline CIPUP_TextItem SizeUpdate(float size)
{
    CIPUP_TextItem u;
    u.fieldMask = CIPUP_TextItem::FontSize;
    u.fontSize = size;
    return u;
}

} // namespace plexa::test
