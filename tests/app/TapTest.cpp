// Headless taps go where a reader's finger would: through the pointer's hit test, so a panel, a
// fade or a nearer body over the object takes the press. "tap?" offers a tap that may not be
// possible, "tap!" presses the object itself.
#include "app/HeadlessDriver.h"
#include "engine/gfx/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/ui/UiInput.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace kap {
namespace {

// Counts the clicks of the button it sits on.
class TapCounter : public Behaviour {
public:
    int count = 0;
    void Count() { ++count; }
    // The scene's onClick entry reaches Count() through the text "TapCounter.Count", the name
    // registered in SetUpTestSuite plus the op name given here, so renaming either one means
    // changing kScene too.
    static void Describe(ClassInfo<TapCounter>& c) { c.field("count", &TapCounter::count).op("Count", &TapCounter::Count); }
};

// A world body that counts the presses on its collider, as the game's pieces on the playfield
// read the pointer: through the main camera, unless an interface object takes the press.
class BodyPresses : public Behaviour {
public:
    int count = 0;
    void Update() override {
        const InputState& in = GetEngine().input;
        // The interface is asked first: when HitTest finds something under the pointer, the press
        // belongs to that object and the body leaves its count alone.
        if (!in.pointerPressed || GetEngine().Get<UiInput>().HitTest(in.pointer))
            return;
        Camera* camera = Camera::Main(GetEngine());
        Vec2 screen = Camera::CanvasToScreenPoint(in.pointer);
        // The camera stands at z -10, so a depth of 10 gives the plane z = 0 in which Kugel and
        // Stein lie. Canvas (200, -300) comes out as world (2, -3).
        Vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 10});
        // This looks at the body's own colliders and ignores what lies in front of them. A press
        // sent at Stein would count even with Schild over it, so a count of 0 there shows that the
        // driver sent no press.
        for (Collider2D* c : GetObject().GetComponents<Collider2D>())
            if (c->OverlapPoint({world.x, world.y}))
                ++count;
    }
    static void Describe(ClassInfo<BodyPresses>& c) { c.field("count", &BodyPresses::count); }
};

// One world unit is 100 canvas units: "Kugel" at (2, -3) is seen at canvas (200, -300).
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "orthographicSize": 6.67}]},
    {"name": "Kugel", "position": [2, -3, 0],
     "components": [{"type": "CircleCollider2D", "radius": 0.5}, {"type": "BodyPresses"}]},
    {"name": "Schild", "position": [-2, -3, -1], "active": false,
     "components": [{"type": "BoxCollider2D", "size": [2, 2]}]},
    {"name": "Stein", "position": [-2, -3, 0],
     "components": [{"type": "CircleCollider2D", "radius": 0.5}, {"type": "BodyPresses"}]},
    {"name": "Canvas", "rect": {"size": [750, 1334]}, "children": [
      {"name": "Knopf", "rect": {"size": [300, 120]}, "position": [0, 300],
       "components": [{"type": "Image"}, {"type": "TapCounter"},
                      {"type": "Button", "onClick": [{"target": "Canvas/Knopf", "op": "TapCounter.Count"}]}],
       "children": [{"name": "Aufschrift", "rect": {"size": [200, 60]},
                     "components": [{"type": "Text", "text": "Los"}]}]},
      {"name": "Hinweis", "rect": {"size": [300, 60]}, "position": [0, 100],
       "components": [{"type": "Text", "text": "Nur ein Text", "raycastTarget": false}]},
      {"name": "Liste", "rect": {"size": [400, 200]}, "position": [0, -500],
       "components": [{"type": "RectMask2D"}],
       "children": [{"name": "Versteckt", "rect": {"size": [300, 100]}, "position": [0, 300],
                     "components": [{"type": "Image"}, {"type": "Button"}]}]},
      {"name": "Deckel", "rect": {"size": [750, 1334]}, "active": false,
       "components": [{"type": "Image", "color": "#00000080"}]}
    ]}
  ]
})";

class TapTest : public ::testing::Test {
protected:
    // The scene file names both types by text, so they have to be registered before SetUp starts
    // the app on that scene.
    static void SetUpTestSuite() {
        ClassRegistry::Instance().RegisterOnce<TapCounter>("TapCounter");
        ClassRegistry::Instance().RegisterOnce<BodyPresses>("BodyPresses");
    }
    void SetUp() override {
        std::filesystem::create_directories(folder / "content/scenes");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the app reads it. The file's stem is the screen name set below.
        std::ofstream(folder / "content/scenes/TapStage.json") << kScene;
        AppOptions o;
        o.dataDir = (folder / "data").string();
        o.contentDirs = {(folder / "content").string()};
        o.screen = "TapStage";
        o.headless = true;
        app = std::make_unique<App>(o, AppMode::Headless);
        ASSERT_TRUE(app->Start());
        driver = std::make_unique<HeadlessDriver>(*app);
        driver->Step();
    }
    // The driver was built on a reference to the app, so it goes first. A second call finds null
    // pointers and does nothing, which lets a test call TearDown itself.
    void TearDown() override {
        driver.reset();
        app.reset();
    }
    // The result is dereferenced unchecked, so the name must exist in kScene. Inactive objects
    // have to be found as well: Deckel and Schild start switched off, and Clicks() still reads
    // Knopf after a case has switched it off.
    Object& Get(const std::string& name) { return *app->GetEngine().FindIncludingInactive(name); }
    int Clicks() { return Get("Knopf").GetComponent<TapCounter>()->count; }
    int Presses(const std::string& body) { return Get(body).GetComponent<BodyPresses>()->count; }
    HeadlessDriver::PlayResult Play(const std::string& script, std::string& error) {
        // "t.play" is the script name that opens the expected error texts, followed by the line
        // number, as in "t.play:1: tap Knopf: ...".
        return driver->Play(script, "t.play", error);
    }

    test::TempFolder folder;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

// Aufschrift has a Text but no Button, so the second click can only come from its parent Knopf:
// one click for each line of the script makes 2.
TEST_F(TapTest, ATapPressesTheButtonWhereItIsSeenAndItsLabelLeadsToIt) {
    std::string error;
    ASSERT_EQ(Play("tap Knopf\ntap Aufschrift\n", error), HeadlessDriver::PlayResult::Done) << error;
    EXPECT_EQ(Clicks(), 2);
}

TEST_F(TapTest, WhatCoversTheObjectTakesThePress) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* script;
        const char* message;  // empty: the play file runs through
        // The three numbers are the totals after the whole script, counted from 0 because each
        // case gets a new app.
        int clicks;
        int kugel;
        int stein;
    };
    // Get() runs when the case is arranged, not here, so the lambda finds the object in the app
    // built for that case.
    auto cover = [&] { Get("Deckel").SetActive(true); };
    // Two rows rest on the scene's numbers. Schild at z -1 is 9 units from the camera and Stein
    // 10, and its 2 x 2 box spans Stein's whole circle. Liste shows y -600 to -400, while
    // Versteckt, 300 above its centre, lies at y -250 to -150 and is clipped away entirely.
    const Case cases[] = {
        {"an uncovered button and body are pressed", [] {}, "tap Knopf\ntap Kugel\ntap Stein\n", "", 1, 1, 1},
        {"a panel over the button", cover, "tap Knopf\n", "t.play:1: tap Knopf: covered by Deckel", 0, 0, 0},
        {"a panel over a world body", cover, "tap Kugel\n", "t.play:1: tap Kugel: covered by Deckel", 0, 0, 0},
        {"a nearer body over a world body", [&] { Get("Schild").SetActive(true); }, "tap Stein\n",
         "t.play:1: tap Stein: covered by Schild", 0, 0, 0},
        {"tap? passes over a covered button", cover, "tap? Knopf\ntap? Kugel\n", "", 0, 0, 0},
        {"tap? passes over a missing or inactive object", [&] { Get("Knopf").SetActive(false); },
         "tap? Knopf\ntap? Niemand\n", "", 0, 0, 0},
        {"tap! presses through the panel", cover, "tap! Knopf\n", "", 1, 0, 0},
        {"a text that takes no presses", [] {}, "tap Hinweis\n", "t.play:1: tap Hinweis: nothing at \"Hinweis\" takes a press", 0, 0, 0},
        {"a button clipped away by its list", [] {}, "tap Versteckt\n", "t.play:1: tap Versteckt: \"Versteckt\" is not on the screen", 0, 0, 0},
        {"an inactive button", [&] { Get("Knopf").SetActive(false); }, "tap Knopf\n",
         "t.play:1: tap Knopf: no active object named \"Knopf\"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, so that app is dropped before the first
        // case and replaced, like the one after each later case.
        TearDown();
        SetUp();
        // This has to follow SetUp, since it switches objects of the new app. The step after it
        // runs a frame with the change in place before the script taps.
        c.arrange();
        driver->Step();
        std::string error;
        auto result = Play(c.script, error);
        if (*c.message) {
            EXPECT_EQ(result, HeadlessDriver::PlayResult::Failed);
            EXPECT_EQ(error, c.message);
        } else {
            EXPECT_EQ(result, HeadlessDriver::PlayResult::Done) << error;
        }
        // The counts are checked after failed scripts too, so a tap that reports an error must
        // also have pressed nothing.
        EXPECT_EQ(Clicks(), c.clicks);
        EXPECT_EQ(Presses("Kugel"), c.kugel);
        EXPECT_EQ(Presses("Stein"), c.stein);
    }
}

TEST_F(TapTest, TheTapLandsAtTheBodysProjectedPoint) {
    std::string why;
    ASSERT_TRUE(driver->Tap("Kugel", &why)) << why;
    // An orthographic size of 6.67 is half the view's height and matches half of the 1334 canvas,
    // 667, so one world unit is 100 canvas units and (2, -3) becomes (200, -300).
    EXPECT_FLOAT_EQ(app->GetEngine().input.pointer.x, 200);
    EXPECT_FLOAT_EQ(app->GetEngine().input.pointer.y, -300);
    EXPECT_EQ(Presses("Kugel"), 1);
}

} // namespace
} // namespace kap
