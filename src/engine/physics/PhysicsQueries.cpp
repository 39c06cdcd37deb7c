/*
 * Answers what lies under a world point or along a ray by walking the active objects and testing
 * the enabled colliders on each. Point queries gather all hits and sort them front to back, and
 * the single-hit form takes the first. Ray queries keep just the nearest plane hit as they go.
 */
#include "engine/physics/PhysicsQueries.h"

#include "engine/gfx/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"

#include <algorithm>

namespace kap {
namespace {

// The nearest body on the object or its parents decides. An active one hides the collider when its
// simulated flag is off; a disabled one does not, as the collider then counts as static.
bool TakesPart(const Collider2D& c) {
    for (const Object* o = &c.GetObject(); o; o = o->Parent())
        if (auto* body = o->GetComponent<Rigidbody2D>())
            return !body->IsActiveAndEnabled() || body->simulated;
    return true;
}

} // namespace

std::vector<Collider2D*> OverlapPointAll(Engine& engine, Vec2 worldPoint) {
    struct Found {
        Collider2D* collider;
        float z;
        int order;
    };
    std::vector<Found> found;
    int order = 0;
    engine.ForEachObject(
        [&](Object& o) {
            for (auto& c : o.Components()) {
                auto* collider = dynamic_cast<Collider2D*>(c.get());
                if (collider && collider->IsActiveAndEnabled() && TakesPart(*collider) &&
                    collider->OverlapPoint(worldPoint))
                    found.push_back({collider, o.WorldPosition().z, order++});
            }
            return true;
        },
        IncludeInactive::No);
    // Smaller z comes first, and at equal z the one met later in the walk. Hits 0, 1 and 2 with z
    // -1, 0 and 0 come out as 0, 2, 1.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.z != b.z)
            return a.z < b.z;
        return a.order > b.order;
    });
    std::vector<Collider2D*> out;
    out.reserve(found.size());
    for (auto& f : found)
        out.push_back(f.collider);
    return out;
}

Collider2D* OverlapPoint(Engine& engine, Vec2 worldPoint) {
    auto all = OverlapPointAll(engine, worldPoint);
    return all.empty() ? nullptr : all.front();
}

std::optional<PlaneHit> RaycastPlane(Engine& engine, const Ray& ray) {
    std::optional<PlaneHit> best;
    engine.ForEachObject(
        [&](Object& o) {
            for (auto& c : o.Components()) {
                auto* plane = dynamic_cast<PlaneCollider*>(c.get());
                if (!plane || !plane->IsActiveAndEnabled())
                    continue;
                auto hit = plane->Raycast(ray);
                // The strict comparison keeps the plane met first when two are equally far.
                if (hit && (!best || hit->distance < best->distance))
                    best = hit;
            }
            return true;
        },
        IncludeInactive::No);
    return best;
}

std::optional<PlaneHit> RaycastPlane(Engine& engine, const Camera& camera, Vec2 screenPixel) {
    return RaycastPlane(engine, camera.ScreenPointToRay(screenPixel));
}

} // namespace kap
