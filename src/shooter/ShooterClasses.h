#pragma once
// Registers the space shooter's behaviour classes.

namespace kap {

void RegisterShooterClasses();

} // namespace kap
