/*
 * Checks how a camera turns its viewport into pixels, maps points between screen, world and
 * canvas, and is found as the main camera or filled from content. The viewport is a fraction of a
 * screen size that is static, so it is shared by all cameras and outlives a single test. Tests set
 * that size before they measure, and the fixture puts the usual one back afterwards. The engine
 * belongs to the fixture, so each test starts without cameras.
 */
#include "engine/content/SceneLoader.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

namespace kap {
namespace {

class CameraTest : public ::testing::Test {
protected:
    // Once for the whole suite is enough, because the registration does not depend on the
    // fixture's engine.
    static void SetUpTestSuite() { RegisterPhysicsClasses(); }
    // The screen size is static, and the first test reads 750 by 1334 without setting it, so a
    // size left behind would make results depend on test order.
    void TearDown() override { Camera::SetScreenSize(750, 1334); }

    Camera& MakeCamera(const std::string& name, const std::string& tag = "Untagged") {
        Object& o = engine.CreateRoot(name);
        o.tag = tag;
        return o.AddComponent<Camera>();
    }

    Engine engine;
};

TEST_F(CameraTest, PixelSizeAndAspectOfTheViewport) {
    Camera& cam = MakeCamera("Cam");
    EXPECT_EQ(cam.PixelWidth(), 750);
    EXPECT_EQ(cam.PixelHeight(), 1334);
    EXPECT_FLOAT_EQ(cam.Aspect(), 750.0f / 1334.0f);

    struct Case {
        const char* name;
        int screenW, screenH;
        Rect viewport;
        int width, height;
        float aspect;
    };
    // The second case gives 0.8 * 2000 = 1600 rows and an aspect of 1000 / 1600 = 0.625. In the
    // clipped case the viewport starts halfway across, so 400 of its 800 columns remain.
    for (const Case& c : std::vector<Case>{
             {"whole screen", 1399, 2000, {0, 0, 1, 1}, 1399, 2000, 1399.0f / 2000.0f},
             {"a tenth left free at top and bottom", 1000, 2000, {0, 0.1f, 1, 0.8f}, 1000, 1600, 0.625f},
             {"left half", 800, 600, {0, 0, 0.5f, 1}, 400, 600, 400.0f / 600.0f},
             {"viewport beyond the screen is clipped", 800, 600, {0.5f, 0, 1, 1}, 400, 600, 400.0f / 600.0f},
             // The tall-screen limit must come out exactly.
             {"aspect 0.51", 510, 1000, {0, 0, 1, 1}, 510, 1000, 0.51f},
         }) {
        SCOPED_TRACE(c.name);
        Camera::SetScreenSize(c.screenW, c.screenH);
        cam.rect = c.viewport;
        EXPECT_EQ(cam.PixelWidth(), c.width);
        EXPECT_EQ(cam.PixelHeight(), c.height);
        EXPECT_FLOAT_EQ(cam.Aspect(), c.aspect);
    }
    Camera::SetScreenSize(510, 1000);
    cam.rect = {0, 0, 1, 1};
    // Plain comparison on purpose: EXPECT_FLOAT_EQ would accept a value just above 0.51, which
    // would fall on the wrong side of the limit.
    EXPECT_TRUE(cam.Aspect() <= 0.51f);
    Camera::SetScreenSize(520, 1000);
    EXPECT_FALSE(cam.Aspect() <= 0.51f);
}

TEST_F(CameraTest, ScreenToWorldAndBack) {
    Camera::SetScreenSize(800, 600);
    Camera& cam = MakeCamera("Cam");
    Object& o = cam.GetObject();
    o.localPosition = {3, 4, -10};
    cam.orthographicSize = 5;

    // The viewport's centre is the camera's position; its top edge is orthographicSize up.
    Vec3 centre = cam.ScreenToWorldPoint({400, 300, 10});
    EXPECT_NEAR(centre.x, 3, 1e-4f);
    EXPECT_NEAR(centre.y, 4, 1e-4f);
    EXPECT_NEAR(centre.z, 0, 1e-4f);
    Vec3 topRight = cam.ScreenToWorldPoint({800, 600, 10});
    // Half the width is the half height times the aspect: 5 * 800 / 600 is about 6.67, so the
    // corner lies near x = 9.67.
    EXPECT_NEAR(topRight.x, 3 + 5 * 800.0f / 600.0f, 1e-4f);
    EXPECT_NEAR(topRight.y, 9, 1e-4f);

    struct Setup {
        const char* name;
        bool orthographic;
        float degrees;
        Rect viewport;
    };
    for (const Setup& s : {Setup{"orthographic", true, 0, {0, 0, 1, 1}},
                           Setup{"orthographic, turned, right half", true, 30, {0.5f, 0, 0.5f, 1}},
                           Setup{"perspective, turned, lower part", false, -20, {0, 0.1f, 1, 0.8f}}}) {
        SCOPED_TRACE(s.name);
        cam.orthographic = s.orthographic;
        o.localEulerAngles = {0, 0, s.degrees};
        cam.rect = s.viewport;
        // Some points lie outside the smaller viewports, such as x = 0 with the right half, so
        // neither direction may clamp to the viewport. The depths differ because in perspective
        // the distance also changes x and y.
        for (Vec3 screen : {Vec3{0, 0, 10}, Vec3{123, 456, 10}, Vec3{800, 300, 2.5f}, Vec3{610, 95, 30}}) {
            Vec3 world = cam.ScreenToWorldPoint(screen);
            Vec3 back = cam.WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, screen.x, 1e-2f);
            EXPECT_NEAR(back.y, screen.y, 1e-2f);
            EXPECT_NEAR(back.z, screen.z, 1e-4f);
        }
    }

    // Turned a quarter to the left, the screen's right points up in the world.
    cam.orthographic = true;
    // The loop leaves a perspective camera with a cut viewport, so these settings are put back
    // before the last check.
    cam.rect = {0, 0, 1, 1};
    o.localEulerAngles = {0, 0, 90};
    // 700 is 300 pixels right of the centre, or 0.75 of the half width: 0.75 * 6.67 = 5 units,
    // which the turn sends up to y = 9 while x stays 3.
    Vec3 right = cam.ScreenToWorldPoint({700, 300, 10});
    EXPECT_NEAR(right.x, 3, 1e-4f);
    EXPECT_NEAR(right.y, 4 + 5 * 0.75f * 800.0f / 600.0f, 1e-4f);
}

TEST_F(CameraTest, CanvasToScreenFitsTheCanvas) {
    Camera::SetScreenSize(750, 1334);
    // Canvas coordinates start at the centre and screen coordinates at a corner, so canvas (0, 0)
    // is half the screen size.
    EXPECT_EQ(Camera::CanvasToScreenPoint({0, 0}), (Vec2{375, 667}));
    EXPECT_EQ(Camera::CanvasToScreenPoint({-375, -667}), (Vec2{0, 0}));
    // A wider window letterboxes at the sides: height decides the scale.
    Camera::SetScreenSize(1000, 667);
    // The scale is 667 / 1334 = 0.5, so the canvas corner lies 187.5 pixels right of the centre at
    // 500, and 333.5 above the centre at 333.5.
    Vec2 p = Camera::CanvasToScreenPoint({375, 667});
    EXPECT_NEAR(p.x, 500 + 187.5f, 1e-3f);
    EXPECT_NEAR(p.y, 667, 1e-3f);
    Vec2 back = Camera::ScreenToCanvasPoint(p);
    EXPECT_NEAR(back.x, 375, 1e-3f);
    EXPECT_NEAR(back.y, 667, 1e-3f);
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCamera) {
    EXPECT_EQ(Camera::Main(engine), nullptr);
    Camera& first = MakeCamera("Board Camera");
    // Without a tagged camera, an untagged one is used instead.
    EXPECT_EQ(Camera::Main(engine), &first);
    Camera& tagged = MakeCamera("Main Camera", "MainCamera");
    EXPECT_EQ(Camera::Main(engine), &tagged);
    // An inactive object and a disabled component each rule a camera out, tag or not. Both are
    // tried separately, with the object made active again in between.
    tagged.GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(engine), &first);
    tagged.GetObject().SetActive(true);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine), &first);
    first.SetEnabled(false);
    EXPECT_EQ(Camera::Main(engine), nullptr);
}

TEST_F(CameraTest, FieldsFromContent) {
    Json doc = Json::parse(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "orthographicSize": 667, "rect": [0, 0.1, 1, 0.8],
                        "backgroundColor": "#336699", "depth": -1}]}]})");
    auto result = SceneLoader::ParseScene(doc, "test.json", engine.resources);
    EXPECT_EQ(result.errors, 0);
    for (auto& root : result.roots)
        engine.AddRoot(std::move(root));
    // Main searches the engine, so the parsed roots have to be added first.
    Camera* cam = Camera::Main(engine);
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->orthographicSize, 667);
    EXPECT_FLOAT_EQ(cam->rect.y, 0.1f);
    EXPECT_FLOAT_EQ(cam->rect.h, 0.8f);
    EXPECT_EQ(cam->depth, -1);
    // The content does not mention this field, so the value is the component's default.
    EXPECT_TRUE(cam->orthographic);
}

} // namespace
} // namespace kap
