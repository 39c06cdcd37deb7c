#pragma once

namespace kap {
// Registers the animation components by name (safe to call more than once).
void RegisterAnimClasses();
} // namespace kap
