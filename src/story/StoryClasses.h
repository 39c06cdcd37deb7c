#pragma once

namespace kap {
// Registers the story engine's behaviour classes by name (safe to call more than once).
void RegisterStoryClasses();
} // namespace kap
