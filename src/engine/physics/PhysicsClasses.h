#pragma once

namespace kap {
// Registers the colliders, the body, the physics settings and the camera (safe to call twice).
void RegisterPhysicsClasses();
} // namespace kap
