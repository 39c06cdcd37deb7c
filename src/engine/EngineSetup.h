#pragma once
// Start-up of the engine layer: its component classes by name, and the per-frame systems.

namespace kap {
class Engine;

// Registers every engine component class (safe to call more than once).
void RegisterEngineClasses();
// Makes the frame systems every screen relies on (pointer input for widgets).
void InstallEngineSystems(Engine& engine);
} // namespace kap
