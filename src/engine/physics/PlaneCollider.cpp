/*
 * Finds where a ray meets the plane at the object's world z, then carries that point back through
 * the inverse world matrix. In local space the rectangle test is a plain range check, whatever the
 * rotation or scale.
 */
#include "engine/physics/PlaneCollider.h"

#include "engine/gfx/Camera.h"
#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace kap {

std::optional<PlaneHit> PlaneCollider::Raycast(const Ray& ray) const {
    // Written as negations so that a NaN size misses as well. A ray almost parallel to the plane
    // would divide by nearly zero below.
    if (!(size.x > 0) || !(size.y > 0) || std::abs(ray.direction.z) < 1e-12f)
        return std::nullopt;
    const Object& o = GetObject();
    float planeZ = o.WorldPosition().z;
    float t = (planeZ - ray.origin.z) / ray.direction.z;
    if (t < 0)
        return std::nullopt;
    Affine2 m = o.WorldMatrix();
    if (std::abs(m.a * m.d - m.b * m.c) < 1e-12f)
        return std::nullopt;  // scaled to nothing
    Vec3 point = ray.origin + ray.direction * t;
    Vec2 local = m.Inverse().Apply({point.x, point.y});
    // Shifts the centred position to 0..1: with width 4, local x 1 gives 1 / 4 + 0.5 = 0.75.
    Vec2 uv{local.x / size.x + 0.5f, local.y / size.y + 0.5f};
    // A pointer on the very edge must not miss by a rounding error; the result stays in 0..1.
    constexpr float kEdge = 1e-5f;
    if (uv.x < -kEdge || uv.x > 1 + kEdge || uv.y < -kEdge || uv.y > 1 + kEdge)
        return std::nullopt;
    uv = {std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)};
    PlaneHit hit;
    hit.object = const_cast<Object*>(&o);
    hit.collider = const_cast<PlaneCollider*>(this);
    hit.point = {point.x, point.y, planeZ};
    hit.textureCoord = uv;
    hit.distance = t;
    return hit;
}

void PlaneCollider::Describe(ClassInfo<PlaneCollider>& c) { c.field("size", &PlaneCollider::size); }

} // namespace kap
