#pragma once

#include <string>

namespace kap {
class App;
// Runs the program in a window until it is closed; returns the process exit code.
int RunWindowed(App& app);

// Whether a window can be shown. Where no display can be opened SDL falls back to drivers that
// draw nowhere (off-screen, dummy), and the game would run invisibly at full speed; that counts as
// no display unless SDL_VIDEODRIVER asks for such a driver. *why says what is missing.
bool CanShowWindow(std::string* why);
} // namespace kap
