#pragma once
// A rectangle centred on the offset; the object's scale stretches it and its rotation turns it.

#include "engine/physics/Collider2D.h"

namespace kap {

class BoxCollider2D : public Collider2D {
public:
    // Width and height in the object's local units.
    Vec2 size{1, 1};

    std::optional<Shape2D> WorldShape() const override;

    static void Describe(ClassInfo<BoxCollider2D>& c);
};

} // namespace kap
