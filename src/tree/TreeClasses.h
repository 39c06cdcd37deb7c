#pragma once
// Registers the tree game's behaviour classes.

namespace kap {

void RegisterTreeClasses();

} // namespace kap
