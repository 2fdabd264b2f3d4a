/*
 * Forwards each beep to one handler kept in a function-local static; without a handler Beep does
 * nothing.
 */
#include "CSystemBeep.h"

namespace CSystemBeep {

namespace {
std::function<void(Kind)>& Handler()
{
    static std::function<void(Kind)> handler;
    return handler;
}
} // namespace

void Beep(Kind kind)
{
    if (Handler())
        Handler()(kind);
}

void SetHandler(std::function<void(Kind)> handler) { Handler() = std::move(handler); }

} // namespace CSystemBeep
