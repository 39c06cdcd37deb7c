#pragma once

namespace kap {
// Registers the user-interface components by name.
void RegisterUiClasses();
} // namespace kap
