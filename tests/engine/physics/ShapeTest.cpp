/*
 * Tests the plain geometry beneath contacts and point queries, with no engine or scene. The Box
 * helper turns a centre, a size and an angle into the four world corners that Shape2D takes. One
 * table checks Overlap for its hit, direction and depth, and a second test checks Contains and the
 * shapes that have no area.
 */
#include "engine/physics/Shape2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kap {
namespace {

// Lists the corners counter-clockwise from the lower left, turns each about the origin and then
// moves it to the centre. Turning after the move would swing the box around the world origin.
Shape2D Box(Vec2 centre, Vec2 size, float degrees = 0) {
    float r = degrees * 3.14159265358979f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    Vec2 local[4] = {{-size.x / 2, -size.y / 2}, {size.x / 2, -size.y / 2}, {size.x / 2, size.y / 2}, {-size.x / 2, size.y / 2}};
    Vec2 world[4];
    for (int i = 0; i < 4; ++i)
        world[i] = {centre.x + cs * local[i].x - sn * local[i].y, centre.y + sn * local[i].x + cs * local[i].y};
    return Shape2D::Box(world);
}

struct OverlapCase {
    std::string name;
    Shape2D a, b;
    bool overlap;
    // Points from a towards b: moving b along it by depth just ends the overlap. Swapping a and b
    // flips it, as the two cases with the circle 1.8 above the box show.
    Vec2 normal;  // checked when overlapping
    float depth;
};

// The depth is the shortest way out. A box resting on the ground at y 0.9 has its lower edge at
// 0.4 and the ground's top is at 0.5, so it is 0.1 deep and pushed up, although the sideways
// overlap is far larger. The circle beside the corner is sqrt(0.8² + 0.8²) = 1.13 away from it,
// more than its radius of 1.
TEST(ShapeTest, OverlapAndShortestWayOut) {
    const float diag = std::sqrt(2.0f);
    std::vector<OverlapCase> cases = {
        {"boxes side by side overlap along x", Box({0, 0}, {2, 2}), Box({1.5f, 0.2f}, {2, 2}), true, {1, 0}, 0.5f},
        {"box overlapping from the left is pushed left", Box({0, 0}, {2, 2}), Box({-1.5f, -0.2f}, {2, 2}), true, {-1, 0}, 0.5f},
        {"boxes apart", Box({0, 0}, {2, 2}), Box({2.5f, 0}, {2, 2}), false, {}, 0},
        {"boxes touching count with depth 0", Box({0, 0}, {2, 2}), Box({0, 2}, {2, 2}), true, {0, 1}, 0},
        {"box resting on a wide ground pushes up", Box({0, 0}, {10, 1}), Box({3, 0.9f}, {1, 1}), true, {0, 1}, 0.1f},
        // The diamond's bounds overlap the box, its sides do not: only the rotated axes see it.
        {"rotated box beside a corner", Box({0, 0}, {2, 2}), Box({1.9f, 1.9f}, {2, 2}, 45), false, {}, 0},
        {"rotated box into a side", Box({0, 0}, {2, 2}), Box({2.2f, 0}, {2, 2}, 45), true, {1, 0}, 1 + diag - 2.2f},
        {"small box inside a big one leaves the nearest way", Box({0, 0}, {10, 10}), Box({4, 0}, {1, 1}), true, {1, 0}, 1.5f},
        {"circles overlap", Shape2D::Circle({0, 0}, 1), Shape2D::Circle({0, 1.5f}, 1), true, {0, 1}, 0.5f},
        {"circles apart", Shape2D::Circle({0, 0}, 1), Shape2D::Circle({2.1f, 0}, 1), false, {}, 0},
        {"circle on a box side", Box({0, 0}, {2, 2}), Shape2D::Circle({0, 1.8f}, 1), true, {0, 1}, 0.2f},
        // Inside the box's bounds grown by the radius, but outside the rounded corner.
        {"circle beside a box corner", Box({0, 0}, {2, 2}), Shape2D::Circle({1.8f, 1.8f}, 1), false, {}, 0},
        {"circle first, box second: normal from the circle", Shape2D::Circle({0, 1.8f}, 1), Box({0, 0}, {2, 2}), true, {0, -1}, 0.2f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Overlap(c.a, c.b);
        // Ends the test on a mismatch, so the lines below never read a result that is not there.
        ASSERT_EQ(p.has_value(), c.overlap);
        if (!p)
            continue;
        EXPECT_NEAR(p->normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(p->normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(p->depth, c.depth, 1e-4f);
    }
}

// The same diamond is given with its corners in both directions, and both must answer alike. Its
// edge is where |x| + |y| = 1.41, so (0.9, 0.9) is outside with 1.8 though within the bounds.
TEST(ShapeTest, ContainsIsIndependentOfWinding) {
    Shape2D box = Box({0, 0}, {2, 2}, 45);
    Vec2 mirrored[4] = {box.corners[3], box.corners[2], box.corners[1], box.corners[0]};
    for (const Shape2D& s : {box, Shape2D::Box(mirrored)}) {
        EXPECT_TRUE(s.Contains({0, 1.4f}));
        EXPECT_TRUE(s.Contains({0, std::sqrt(2.0f)}));  // a corner
        EXPECT_FALSE(s.Contains({0.9f, 0.9f}));
    }
    // A width or radius of zero leaves no area, even when the other side has a length.
    EXPECT_TRUE(Box({0, 0}, {0, 3}).Degenerate());
    EXPECT_TRUE(Shape2D::Circle({0, 0}, 0).Degenerate());
}

} // namespace
} // namespace kap
