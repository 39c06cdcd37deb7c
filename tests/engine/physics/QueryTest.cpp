/*
 * Checks the two ways of asking physics what lies at a place: point queries against 2D colliders,
 * and rays from a camera pixel against plane colliders, which also give a texture coordinate. No
 * test steps the engine, so the queries must work from the current transforms and switches, not
 * from results of an earlier frame. The 100 x 100 screen set by the fixture and the camera from
 * MakeCamera make pixels convert to round world numbers: world x is (pixel - 50) / 10 with the
 * orthographic camera.
 */
#include "engine/gfx/Camera.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

namespace kap {
namespace {

class QueryTest : public ::testing::Test {
protected:
    // The screen size is shared by all cameras in the program, not kept in the engine, so TearDown
    // has to set it again or later tests would work with 100 x 100.
    void SetUp() override { Camera::SetScreenSize(100, 100); }
    void TearDown() override { Camera::SetScreenSize(750, 1334); }

    // An orthographic camera at z -10 that sees x and y from -5 to 5: 10 pixels per unit, the
    // world origin at pixel (50, 50).
    Camera& MakeCamera() {
        Object& o = engine.CreateRoot("Main Camera");
        o.tag = "MainCamera";
        o.localPosition = {0, 0, -10};
        auto& cam = o.AddComponent<Camera>();
        cam.orthographicSize = 5;
        return cam;
    }
    // Makes a root with a plane collider lying across the z axis. Degrees turn it about z, the
    // axis the test camera looks along.
    Object& Plane(const std::string& name, Vec2 size, Vec3 at = {}, float degrees = 0, Vec3 scale = {1, 1, 1}) {
        Object& o = engine.CreateRoot(name);
        o.localPosition = at;
        o.localEulerAngles = {0, 0, degrees};
        o.localScale = scale;
        o.AddComponent<PlaneCollider>().size = size;
        return o;
    }
    // Turns "nothing there" into an empty name, so hits and misses fit in one table.
    static std::string NameAt(Engine& e, Vec2 p) {
        Collider2D* c = OverlapPoint(e, p);
        return c ? c->GetObject().name : "";
    }

    Engine engine;
};

// Places four shapes far apart on the axes, so each point can meet one of them at most, and probes
// just inside and just outside their edges.
TEST_F(QueryTest, PointQueryUsesTheWorldShape) {
    Object& diamond = engine.CreateRoot("BrushColor_Diamond");
    diamond.localPosition = {10, 0, 0};
    // Turned by 45 degrees, a 2 x 2 box reaches sqrt(2) = 1.41 along the axes. The point 1.3 above
    // its centre is therefore inside, though the unturned box would end at 1.
    diamond.localEulerAngles = {0, 0, 45};
    diamond.AddComponent<BoxCollider2D>().size = {2, 2};

    Object& parent = engine.CreateRoot("Panel");
    parent.localScale = {2, 2, 1};
    Object& swatch = parent.CreateChild("BrushColor_Scaled");
    swatch.localPosition = {-5, 0, 0};  // world (-10, 0), 4 x 4 units
    auto& box = swatch.AddComponent<BoxCollider2D>();
    box.size = {2, 2};

    Object& round = engine.CreateRoot("Round");
    round.localPosition = {0, 10, 0};
    // The larger scale applies in both directions: (1.4, 10) is inside although x is scaled by 1,
    // while (1.1, 11.1) is 1.56 from the centre and outside.
    round.localScale = {1, 3, 1};  // radius 0.5 grows to 1.5 and stays round
    round.AddComponent<CircleCollider2D>().radius = 0.5f;

    Object& zone = engine.CreateRoot("Zone");
    zone.localPosition = {0, -10, 0};
    auto& trigger = zone.AddComponent<CircleCollider2D>();
    trigger.isTrigger = true;
    // The circle's centre moves to (2, -10), so the object's own position is no longer inside it.
    trigger.offset = {2, 0};

    struct Case {
        Vec2 point;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{
             {{10, 1.3f}, "BrushColor_Diamond"},
             {{11, 1}, ""},  // inside the diamond's bounds, outside the diamond
             {{-8.1f, 1.9f}, "BrushColor_Scaled"},
             {{-7.9f, 0}, ""},
             {{1.4f, 10}, "Round"},
             {{0, 11.4f}, "Round"},
             {{1.1f, 11.1f}, ""},
             {{2.4f, -10}, "Zone"},  // triggers answer too, at their offset
             {{0, -10}, ""},
             {{3, 3}, ""},
         }) {
        SCOPED_TRACE(std::to_string(c.point.x) + ", " + std::to_string(c.point.y));
        EXPECT_EQ(NameAt(engine, c.point), c.expected);
    }

    // Switched off or inactive: not there.
    box.SetEnabled(false);
    EXPECT_EQ(NameAt(engine, {-10, 0}), "");
    box.SetEnabled(true);
    parent.SetActive(false);
    EXPECT_EQ(NameAt(engine, {-10, 0}), "");
    parent.SetActive(true);
    // A body that is not simulated takes the colliders on its object out of the queries too.
    swatch.AddComponent<Rigidbody2D>().simulated = false;
    EXPECT_EQ(NameAt(engine, {-10, 0}), "");
}

// Smaller z comes first, being nearer to the viewer. At equal z the object later in the hierarchy
// wins.
TEST_F(QueryTest, PointQueryOrderTopmostFirst) {
    auto add = [&](const char* name, float z) {
        Object& o = engine.CreateRoot(name);
        o.localPosition = {0, 0, z};
        o.AddComponent<BoxCollider2D>();
    };
    add("Back", 5);
    add("Lower", 0);
    add("Upper", 0);  // later in hierarchy, drawn over "Lower"
    add("Front", -1);
    std::vector<std::string> names;
    for (auto* c : OverlapPointAll(engine, {0.2f, 0.2f}))
        names.push_back(c->GetObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Front", "Upper", "Lower", "Back"}));
}

// The ray's hit point is taken back into the plane's own axes and divided by its size. For
// "quarter", pixel (40, 55) is world (-1, 0.5), so u = (-1 + 2) / 4 = 0.25 and v = (0.5 + 1) / 2 =
// 0.75. Points exactly on an edge or corner count as hits.
TEST_F(QueryTest, PlaneRayGivesTextureCoordinate) {
    Camera& cam = MakeCamera();
    struct Case {
        const char* name;
        Vec2 size;
        float degrees;
        Vec3 scale;
        Vec2 pixel;
        bool hit;
        Vec2 uv;
    };
    // For "turned: corner", pixel (40, 30) is world (-1, -2). Turned back by 90 degrees that is
    // (-2, 1) on the plane, its upper left corner, hence u 0 and v 1.
    std::vector<Case> cases = {
        // A 4 x 2 plane centred at the origin: pixels 30..70 by 40..60.
        {"centre", {4, 2}, 0, {1, 1, 1}, {50, 50}, true, {0.5f, 0.5f}},
        {"bottom-left corner", {4, 2}, 0, {1, 1, 1}, {30, 40}, true, {0, 0}},
        {"top-right corner", {4, 2}, 0, {1, 1, 1}, {70, 60}, true, {1, 1}},
        {"top-left corner", {4, 2}, 0, {1, 1, 1}, {30, 60}, true, {0, 1}},
        {"bottom-right corner", {4, 2}, 0, {1, 1, 1}, {70, 40}, true, {1, 0}},
        {"quarter", {4, 2}, 0, {1, 1, 1}, {40, 55}, true, {0.25f, 0.75f}},
        {"beside", {4, 2}, 0, {1, 1, 1}, {75, 50}, false, {}},
        // Turned a quarter about z: its u axis runs up the screen, v to the left.
        {"turned: top of the screen is u 1", {4, 2}, 90, {1, 1, 1}, {50, 70}, true, {1, 0.5f}},
        {"turned: right of the screen is v 0", {4, 2}, 90, {1, 1, 1}, {60, 50}, true, {0.5f, 0}},
        {"turned: corner", {4, 2}, 90, {1, 1, 1}, {40, 30}, true, {0, 1}},
        {"turned: outside", {4, 2}, 90, {1, 1, 1}, {70, 50}, false, {}},
        // Scaled to 2 x 3 units.
        {"scaled: top-right", {1, 1}, 0, {2, 3, 1}, {60, 65}, true, {1, 1}},
        {"scaled: bottom-left", {1, 1}, 0, {2, 3, 1}, {40, 35}, true, {0, 0}},
        {"scaled: outside", {1, 1}, 0, {2, 3, 1}, {62, 50}, false, {}},
        // Mirrored, the texture runs the other way.
        {"mirrored: right edge is u 0", {4, 2}, 0, {-1, 1, 1}, {70, 50}, true, {0, 0.5f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object& plane = Plane("targetPlane", c.size, {}, c.degrees, c.scale);
        auto hit = RaycastPlane(engine, cam, c.pixel);
        ASSERT_EQ(hit.has_value(), c.hit);
        if (hit) {
            EXPECT_EQ(hit->object, &plane);
            EXPECT_EQ(hit->object->name, "targetPlane");
            EXPECT_NEAR(hit->textureCoord.x, c.uv.x, 1e-4f);
            EXPECT_NEAR(hit->textureCoord.y, c.uv.y, 1e-4f);
            EXPECT_NEAR(hit->point.z, 0, 1e-5f);
        }
        // Removed at once, because Destroy waits for the end of a frame and no frame is stepped
        // here; the next case's ray could then hit this plane.
        engine.DestroyNow(&plane);
    }
}

// The camera sits at z -10 and looks towards larger z, so the distances are 5 to Small, 10 to Near
// and 15 to Far, while Behind lies at its back.
TEST_F(QueryTest, PlaneRayTakesTheNearestAndIgnoresWhatIsBehind) {
    Camera& cam = MakeCamera();
    Plane("Far", {10, 10}, {0, 0, 5});
    Object& near = Plane("Near", {10, 10}, {1, 0, 0});
    Plane("Behind", {10, 10}, {0, 0, -20});
    Plane("Small", {1, 1}, {3, 3, -5});

    auto hit = RaycastPlane(engine, cam, {50, 50});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Near");
    EXPECT_NEAR(hit->distance, 10, 1e-4f);
    // Near is centred at x = 1 and covers -4..6, so the ray at x = 0 meets it at (0 + 4) / 10 =
    // 0.4.
    EXPECT_NEAR(hit->textureCoord.x, 0.4f, 1e-4f);

    // Small is the closest plane but covers just 2.5..3.5, which is why the ray through the centre
    // passed it by.
    hit = RaycastPlane(engine, cam, {80, 80});  // world (3, 3)
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Small");

    near.SetActive(false);
    hit = RaycastPlane(engine, cam, {50, 50});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "Far");
    engine.Find("Far")->GetComponent<PlaneCollider>()->SetEnabled(false);
    // With Near and Far switched off, Behind must still not answer.
    EXPECT_FALSE(RaycastPlane(engine, cam, {50, 50}));
}

// Pixel 75 is halfway from the centre to the right edge, so the ray reaches x = 5 at distance 10,
// and u = (5 + 10) / 20 = 0.75. The screen is square, so the field of view is the same across and
// up.
TEST_F(QueryTest, PlaneRayFromPerspectiveCamera) {
    Camera& cam = MakeCamera();
    cam.orthographic = false;
    cam.fieldOfView = 90;  // at distance 10 the view spans -10..10
    Plane("Board", {20, 20});
    auto hit = RaycastPlane(engine, cam, {75, 50});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 5, 1e-3f);
    EXPECT_NEAR(hit->textureCoord.x, 0.75f, 1e-4f);
    EXPECT_NEAR(hit->textureCoord.y, 0.5f, 1e-4f);
}

} // namespace
} // namespace kap
