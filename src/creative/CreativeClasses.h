#pragma once

namespace kap {

// Registers the drawing board, the sound recorder and the sketch classes by their content names.
// Calling it twice is harmless.
void RegisterCreativeClasses();

} // namespace kap
