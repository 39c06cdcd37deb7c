#pragma once
// A circle around the offset. It stays round under any scale: its radius grows with the larger
// of the two scale axes.

#include "engine/physics/Collider2D.h"

namespace kap {

class CircleCollider2D : public Collider2D {
public:
    // In the object's local units.
    float radius = 0.5f;

    std::optional<Shape2D> WorldShape() const override;

    static void Describe(ClassInfo<CircleCollider2D>& c);
};

} // namespace kap
