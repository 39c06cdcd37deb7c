#pragma once
// A flat rectangle in the object's local x/y plane, centred on its origin, for rays from a
// camera (the drawing board). A hit gives the texture coordinate of the point: u from 0 at the
// left edge to 1 at the right, v from 0 at the bottom to 1 at the top, in the object's own
// axes, so the object's rotation about z and its scale (even a mirroring one) carry the mapping.

#include "engine/reflect/ClassInfo.h"
#include "engine/scene/Behaviour.h"

#include <optional>

namespace kap {

class PlaneCollider;
struct Ray;

struct PlaneHit {
    Object* object = nullptr;
    PlaneCollider* collider = nullptr;
    Vec3 point;         // world space
    Vec2 textureCoord;  // (u, v), each 0..1
    float distance = 0; // along the ray, in units of its direction
};

class PlaneCollider : public Behaviour {
public:
    // Width and height in the object's local units.
    Vec2 size{1, 1};

    // The plane lies at the object's world depth (z). Hits behind the ray's origin and rays
    // parallel to the plane miss; the edges count as inside.
    std::optional<PlaneHit> Raycast(const Ray& ray) const;

    static void Describe(ClassInfo<PlaneCollider>& c);
};

} // namespace kap
