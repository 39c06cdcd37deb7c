#pragma once

namespace kap {

// Registers every story element class of this folder by its content name. Calling it twice is
// harmless.
void RegisterElementClasses();

} // namespace kap
