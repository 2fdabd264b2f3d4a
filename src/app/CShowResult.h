#pragma once

#include "platform/CActionResult.h"
#include "platform/CUserMessage.h"

// The window layer's side of an operation's answer: its message, when it has
// one, in a message box with the answer's icon.
inline void ShowResult(const CActionResult& result)
{
    if (!result.Message().isEmpty())
        CUserMessage::Show(result.Message(), result.GetIcon());
}
