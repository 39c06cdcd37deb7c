// Picking up and throwing a body with the pointer, and the looping fill of a progress image.
#include "engine/EngineSetup.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Draggable.h"
#include "engine/ui/FillCycle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace kap {
namespace {

constexpr float kDt = 1.0f / 60;

class DraggableTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPhysicsClasses();
        InstallEngineSystems(engine);
        Camera::SetScreenSize(750, 1334);
        // 100 canvas units to the world unit, as the gallery's camera has it.
        Object& cam = engine.CreateRoot("Main Camera");
        cam.tag = "MainCamera";
        cam.localPosition = {0, 0, -10};
        cam.AddComponent<Camera>().orthographicSize = 6.67f;
        Object& box = engine.CreateRoot("Box");
        box.AddComponent<BoxCollider2D>().size = {1, 1};
        body = &box.AddComponent<Rigidbody2D>();
        body->gravityScale = 0;
        drag = &box.AddComponent<Draggable>();
        engine.Step(kDt);
    }
    Vec3 BoxAt() const { return drag->GetObject().WorldPosition(); }

    Engine engine;
    Rigidbody2D* body = nullptr;
    Draggable* drag = nullptr;
};

TEST_F(DraggableTest, APressOnTheBodyHoldsItUnderThePointerAndReleaseThrowsIt) {
    engine.input.PointerDown({20, 10});  // a fifth of a unit right of the centre, a tenth up
    engine.Step(kDt);
    EXPECT_TRUE(drag->IsDragged());
    EXPECT_EQ(body->bodyType, RigidbodyType2D::Kinematic);
    for (int i = 1; i <= 20; ++i) {
        engine.input.PointerMove({20 + i * 10.0f, 10});
        engine.Step(kDt);
    }
    // The grab point stays under the pointer: moved 200 canvas units, 2 world units.
    EXPECT_NEAR(BoxAt().x, 2, 0.02);
    EXPECT_NEAR(BoxAt().y, 0, 0.02);
    engine.input.PointerUp({220, 10});
    engine.Step(kDt);
    EXPECT_FALSE(drag->IsDragged());
    EXPECT_EQ(body->bodyType, RigidbodyType2D::Dynamic);
    // 10 canvas units a frame is 6 world units a second to the right.
    EXPECT_NEAR(body->velocity.x, 6, 0.5);
    EXPECT_NEAR(body->velocity.y, 0, 0.01);
    float x = BoxAt().x;
    engine.Step(kDt);
    EXPECT_GT(BoxAt().x, x);
}

TEST_F(DraggableTest, APressBesideTheBodyOrOnAnInterfaceTargetOverItTakesNothing) {
    engine.input.PointerDown({80, 0});  // 0.8 units away: beside the half-unit box
    engine.Step(kDt);
    EXPECT_FALSE(drag->IsDragged());
    engine.input.PointerUp({80, 0});
    engine.Step(kDt);

    Object& canvas = engine.CreateRoot("Canvas");
    canvas.RectTransform().sizeDelta = {750, 1334};
    Object& panel = canvas.CreateChild("Panel");
    panel.RectTransform().sizeDelta = {200, 200};
    panel.AddComponent<Image>();
    engine.input.PointerDown({0, 0});
    engine.Step(kDt);
    EXPECT_FALSE(drag->IsDragged());
    engine.input.PointerUp({0, 0});
    engine.Step(kDt);

    panel.GetComponent<Image>()->raycastTarget = false;
    engine.input.PointerDown({0, 0});
    engine.Step(kDt);
    EXPECT_TRUE(drag->IsDragged());
}

TEST_F(DraggableTest, AThrowIsCutToTheHighestSpeedAndDisablingLetsGo) {
    drag->maxThrowSpeed = 3;
    drag->velocitySmoothing = 1;
    engine.input.PointerDown({0, 0});
    engine.Step(kDt);
    engine.input.PointerMove({0, 100});
    engine.Step(kDt);
    engine.input.PointerUp({0, 100});
    engine.Step(kDt);
    EXPECT_NEAR(body->velocity.y, 3, 1e-3);

    engine.input.PointerDown(Camera::ScreenToCanvasPoint({375, 667}) + Vec2{0, 100});
    engine.Step(kDt);
    ASSERT_TRUE(drag->IsDragged());
    drag->SetEnabled(false);
    EXPECT_FALSE(drag->IsDragged());
    EXPECT_EQ(body->bodyType, RigidbodyType2D::Dynamic);
}

TEST(FillCycleTest, FillsOverTheDurationHoldsForThePauseAndStartsAgain) {
    Engine engine;
    InstallEngineSystems(engine);
    Object& o = engine.CreateRoot("Ring");
    o.RectTransform().sizeDelta = {100, 100};
    auto& image = o.AddComponent<Image>();
    Object& l = engine.CreateRoot("Percent");
    l.RectTransform();
    auto& label = l.AddComponent<Text>();
    auto& cycle = o.AddComponent<FillCycle>();
    cycle.duration = 2;
    cycle.pause = 1;
    cycle.label = Ref<Text>(&label);
    engine.Step(0.5f);
    EXPECT_NEAR(image.fillAmount, 0.25f, 1e-4);
    EXPECT_EQ(label.text, "25%");
    engine.Step(2.0f);  // 2.5 s: in the pause
    EXPECT_FLOAT_EQ(image.fillAmount, 1);
    EXPECT_EQ(label.text, "100%");
    engine.Step(1.0f);  // 3.5 s: half a second into the next fill
    EXPECT_NEAR(image.fillAmount, 0.25f, 1e-4);
}

} // namespace
} // namespace kap
