#pragma once

namespace kap {
class App;
// Runs the program in a window until it is closed; returns the process exit code.
int RunWindowed(App& app);
} // namespace kap
