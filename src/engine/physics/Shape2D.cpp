/*
 * Tests shapes for overlap by projecting them onto candidate axes and looking for a gap. Overlap
 * chooses the routine for the two kinds; the polygon routines feed edge normals to an AxisSearch,
 * which gives up at the first gap and otherwise remembers the shallowest way out. Results are
 * arranged so that the normal leads from the first shape to the second.
 */
#include "engine/physics/Shape2D.h"

#include <algorithm>
#include <limits>

namespace kap {
namespace {

struct Interval {
    float min, max;
};

// The axis must have unit length: the circle's radius is added unscaled, and the interval lengths
// are later read as depths.
Interval Project(const Shape2D& s, Vec2 axis) {
    if (s.kind == Shape2D::Kind::Circle) {
        float c = Dot(s.centre, axis);
        return {c - s.radius, c + s.radius};
    }
    Interval r{Dot(s.corners[0], axis), Dot(s.corners[0], axis)};
    for (int i = 1; i < 4; ++i) {
        float p = Dot(s.corners[i], axis);
        r.min = std::min(r.min, p);
        r.max = std::max(r.max, p);
    }
    return r;
}

// Tracks the axis of least penetration while the axes are tried one by one.
struct AxisSearch {
    // Infinity lets the first usable axis become the best one.
    float best = std::numeric_limits<float>::infinity();
    Vec2 normal{0, 1};

    // False as soon as the axis separates the shapes.
    bool Try(const Shape2D& a, const Shape2D& b, Vec2 axis) {
        float len = Length(axis);
        // A collapsed edge, or a circle centred exactly on a corner, gives no direction. Such an
        // axis proves nothing, so it is skipped rather than taken as a gap.
        if (len < 1e-12f)
            return true;
        axis = axis * (1.0f / len);
        Interval ia = Project(a, axis), ib = Project(b, axis);
        // b pushed along +axis, or along -axis: the smaller move wins (this also handles one
        // shape inside the other).
        float forward = ia.max - ib.min;
        float backward = ib.max - ia.min;
        // Strictly below zero, so touching shapes pass with depth 0. For a at 0..4 and b at 3..5,
        // forward is 1 and backward 5, so b leaves by moving 1 along the axis.
        if (forward < 0 || backward < 0)
            return false;
        if (forward <= backward) {
            if (forward < best) {
                best = forward;
                normal = axis;
            }
        } else if (backward < best) {
            best = backward;
            normal = axis * -1.0f;
        }
        return true;
    }
};

// poly supplies the axes while a and b keep their roles, so the normal has the same meaning
// whichever polygon's edges are tried.
bool TryEdges(AxisSearch& search, const Shape2D& poly, const Shape2D& a, const Shape2D& b) {
    for (int i = 0; i < 4; ++i) {
        Vec2 edge = poly.corners[(i + 1) % 4] - poly.corners[i];
        if (!search.Try(a, b, {-edge.y, edge.x}))
            return false;
    }
    return true;
}

std::optional<Penetration> PolygonPolygon(const Shape2D& a, const Shape2D& b) {
    AxisSearch search;
    // Both sets of edges are needed, since the gap may lie along a normal of either polygon.
    if (!TryEdges(search, a, a, b) || !TryEdges(search, b, a, b))
        return std::nullopt;
    return Penetration{search.normal, search.best};
}

std::optional<Penetration> PolygonCircle(const Shape2D& poly, const Shape2D& circle) {
    AxisSearch search;
    if (!TryEdges(search, poly, poly, circle))
        return std::nullopt;
    // The axis towards the nearest corner separates a circle beside a corner.
    Vec2 nearest = poly.corners[0];
    float nearestD = Dot(circle.centre - nearest, circle.centre - nearest);
    for (int i = 1; i < 4; ++i) {
        Vec2 d = circle.centre - poly.corners[i];
        // Squared distances are enough to find the nearest corner and avoid a square root.
        if (Dot(d, d) < nearestD) {
            nearestD = Dot(d, d);
            nearest = poly.corners[i];
        }
    }
    if (!search.Try(poly, circle, circle.centre - nearest))
        return std::nullopt;
    return Penetration{search.normal, search.best};
}

std::optional<Penetration> CircleCircle(const Shape2D& a, const Shape2D& b) {
    Vec2 d = b.centre - a.centre;
    float dist = Length(d);
    float reach = a.radius + b.radius;
    if (dist > reach)
        return std::nullopt;
    // Circles with the same centre have no direction between them, so up is used and the depth is
    // the full reach. With radii 2 and 1 and centres 2.5 apart, the depth is 0.5.
    Vec2 normal = dist > 1e-12f ? d * (1.0f / dist) : Vec2{0, 1};
    return Penetration{normal, reach - dist};
}

} // namespace

Shape2D Shape2D::Box(const Vec2 (&points)[4]) {
    Shape2D s;
    s.kind = Kind::Polygon;
    for (int i = 0; i < 4; ++i)
        s.corners[i] = points[i];
    return s;
}

Shape2D Shape2D::Circle(Vec2 c, float r) {
    Shape2D s;
    s.kind = Kind::Circle;
    s.centre = c;
    s.radius = r;
    return s;
}

Rect Shape2D::Bounds() const {
    if (kind == Kind::Circle)
        return {centre.x - radius, centre.y - radius, 2 * radius, 2 * radius};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, corners[i].x);
        x1 = std::max(x1, corners[i].x);
        y0 = std::min(y0, corners[i].y);
        y1 = std::max(y1, corners[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Shape2D::Contains(Vec2 p) const {
    if (kind == Kind::Circle)
        return Dot(p - centre, p - centre) <= radius * radius;
    // Inside a convex quad of either winding: every edge sees the point on the same side.
    // The tolerance is relative to the edge length so that points on the outline count.
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        Vec2 edge = corners[(i + 1) % 4] - corners[i];
        float side = Cross(edge, p - corners[i]);
        // side is the edge length times the distance from the edge, so this allows a distance of
        // 1e-5 of the edge length: on an edge of length 10, points up to 0.0001 outside still
        // count.
        float tolerance = 1e-5f * Dot(edge, edge);
        if (side > tolerance)
            anyPositive = true;
        else if (side < -tolerance)
            anyNegative = true;
    }
    return !(anyPositive && anyNegative);
}

void Shape2D::Translate(Vec2 d) {
    // Centre and corners both move without checking the kind; the set that the kind does not use
    // is not read by the tests.
    centre = centre + d;
    for (auto& c : corners)
        c = c + d;
}

bool Shape2D::Degenerate() const {
    if (kind == Kind::Circle)
        return !(radius > 0);
    // For a parallelogram, which a transformed box is, this product is the whole area, so the
    // fourth corner is not needed. The negated comparison also makes a NaN area degenerate.
    float area = Cross(corners[1] - corners[0], corners[2] - corners[0]);
    return !(std::abs(area) > 1e-12f);
}

std::optional<Penetration> Overlap(const Shape2D& a, const Shape2D& b) {
    using K = Shape2D::Kind;
    if (a.kind == K::Polygon && b.kind == K::Polygon)
        return PolygonPolygon(a, b);
    if (a.kind == K::Circle && b.kind == K::Circle)
        return CircleCircle(a, b);
    if (a.kind == K::Polygon)
        return PolygonCircle(a, b);
    // The polygon has to come first, so the arguments are swapped and the normal is turned round
    // to lead from a to b again.
    auto p = PolygonCircle(b, a);
    if (p)
        p->normal = p->normal * -1.0f;
    return p;
}

} // namespace kap
