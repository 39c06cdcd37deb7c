/*
 * Builds the box's world shape by sending its four corners through the object's world matrix, so
 * the corners themselves carry rotation and uneven scale.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/scene/Object.h"

namespace kap {

std::optional<Shape2D> BoxCollider2D::WorldShape() const {
    Affine2 m = GetObject().WorldMatrix();
    float hw = size.x * 0.5f, hh = size.y * 0.5f;
    // Counter-clockwise from the bottom left in local y-up space; a mirroring scale reverses that
    // order.
    Vec2 corners[4] = {m.Apply(offset + Vec2{-hw, -hh}), m.Apply(offset + Vec2{hw, -hh}),
                       m.Apply(offset + Vec2{hw, hh}), m.Apply(offset + Vec2{-hw, hh})};
    Shape2D shape = Shape2D::Box(corners);
    if (shape.Degenerate())
        return std::nullopt;
    return shape;
}

void BoxCollider2D::Describe(ClassInfo<BoxCollider2D>& c) {
    DescribeCommon(c);
    c.field("size", &BoxCollider2D::size);
}

} // namespace kap
