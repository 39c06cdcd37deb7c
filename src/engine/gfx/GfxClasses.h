#pragma once

namespace kap {
// Registers the drawing components by name (safe to call twice).
void RegisterGfxClasses();
} // namespace kap
