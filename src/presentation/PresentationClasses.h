#pragma once

namespace kap {

// Registers the screen fader and the objects that outlive a screen by their content names.
// Calling it twice is harmless.
void RegisterPresentationClasses();

} // namespace kap
