#include "engine/physics/CircleCollider2D.h"

#include "engine/scene/Object.h"

#include <algorithm>

namespace kap {

std::optional<Shape2D> CircleCollider2D::WorldShape() const {
    Affine2 m = GetObject().WorldMatrix();
    // The lengths of the transformed unit axes are the world scale, rotation removed.
    float sx = Length({m.a, m.b}), sy = Length({m.c, m.d});
    Shape2D shape = Shape2D::Circle(m.Apply(offset), radius * std::max(sx, sy));
    if (shape.Degenerate())
        return std::nullopt;
    return shape;
}

void CircleCollider2D::Describe(ClassInfo<CircleCollider2D>& c) {
    DescribeCommon(c);
    c.field("radius", &CircleCollider2D::radius);
}

} // namespace kap
