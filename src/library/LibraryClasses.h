#pragma once
// Registers the game library's behaviour classes (the game-saving element, the library screen,
// the export button).

namespace kap {

void RegisterLibraryClasses();

} // namespace kap
