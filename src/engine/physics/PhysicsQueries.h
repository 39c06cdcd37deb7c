#pragma once
// Questions to the physics of an engine's active objects, answered from their current
// transforms (not from the last physics step).

#include "engine/physics/PlaneCollider.h"
#include "engine/scene/Math.h"
#include "engine/scene/fwd.h"

#include <optional>
#include <vector>

namespace kap {

class Camera;
class Collider2D;

// The enabled 2D colliders of active objects whose shape holds the point (outline included;
// triggers too; colliders of a body that is not simulated never). Order, first = topmost: the
// nearest to a camera looking along +z first (smaller world z), and at equal z the later one
// in hierarchy order first, as it is drawn over the earlier.
std::vector<Collider2D*> OverlapPointAll(Engine& engine, Vec2 worldPoint);
// The first of OverlapPointAll, or null.
Collider2D* OverlapPoint(Engine& engine, Vec2 worldPoint);

// The nearest hit of the ray on the enabled plane colliders of active objects; at equal
// distance the earlier in hierarchy order.
std::optional<PlaneHit> RaycastPlane(Engine& engine, const Ray& ray);
// The ray from the camera through a screen pixel (origin bottom-left, y up).
std::optional<PlaneHit> RaycastPlane(Engine& engine, const Camera& camera, Vec2 screenPixel);

} // namespace kap
