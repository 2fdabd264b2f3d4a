#pragma once

#include <functional>

// The system's warning sounds. The model refuses an edit with a beep, but the
// sound itself belongs to the windowing layer: it installs the handler once at
// start-up. Without a handler a beep is silent.
namespace CSystemBeep {

enum Kind : int { Error = 0x10 };   // the error sound (MB_ICONERROR)

void Beep(Kind kind);
// Installs the handler (an empty function removes it).
void SetHandler(std::function<void(Kind)> handler);

} // namespace CSystemBeep
