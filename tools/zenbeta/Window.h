#pragma once
// The emulator's small window with the game's name, when a display is there.
#include <string>

namespace zenbeta {

/// True when a display is there to show a window on.
bool HaveDisplay();

/// Shows a window titled with `game` for `runMs` milliseconds in the window
/// state `state` ("normal", "minimized" or "maximized"), then returns.
void ShowGameWindow(const std::string& game, int runMs, const std::string& state);

} // namespace zenbeta
