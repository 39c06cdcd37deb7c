#pragma once
// World-space shapes of the 2D colliders and the overlap tests between them. Boxes are kept as
// their four transformed corners, so rotation, scale and even a parent's shear need no special
// case; separating-axis tests work on any convex quad.

#include "engine/scene/Math.h"

#include <optional>

namespace kap {

struct Shape2D {
    enum class Kind { Polygon, Circle };
    Kind kind = Kind::Polygon;
    // Polygon: four corners in order around the box (either winding).
    Vec2 corners[4];
    // Circle.
    Vec2 centre;
    float radius = 0;

    static Shape2D Box(const Vec2 (&points)[4]);
    static Shape2D Circle(Vec2 centre, float radius);

    // The axis-aligned bounds.
    Rect Bounds() const;
    // Points on the outline count as inside.
    bool Contains(Vec2 point) const;
    void Translate(Vec2 delta);
    // A box of no area or a circle of no radius takes part in nothing.
    bool Degenerate() const;
};

// How deep two shapes overlap: moving b by normal * depth (or a by the opposite) separates them.
// The normal has unit length and points from a towards b. Touching shapes overlap with depth 0.
struct Penetration {
    Vec2 normal{0, 1};
    float depth = 0;
};

std::optional<Penetration> Overlap(const Shape2D& a, const Shape2D& b);

inline float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
inline float Length(Vec2 v) { return std::sqrt(Dot(v, v)); }

} // namespace kap
