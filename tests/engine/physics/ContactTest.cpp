/*
 * Runs small scenes frame by frame and compares the reported contacts with an exact, ordered list
 * of text lines. ContactRecorder components add those lines to one list behind ContactEvents,
 * which outlives each engine, so the fixture empties it before a test and Take drains it between
 * checks. A test builds objects with Box, Body and Recorder, steps with Frame, then reads what was
 * heard. Tests that loop over cases build a local Engine for each one, so objects and physics
 * settings do not pass from case to case, but the event list does and has to be cleared there.
 */
#include "ContactRecorder.h"

#include "engine/content/SceneLoader.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2DSettings.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

namespace kap {
namespace {

using test::ContactEvents;
using test::ContactRecorder;
using Events = std::vector<std::string>;

class ContactTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The classes must be known by name before
    // content is parsed or a method is called by name, and the registry outlives the single tests.
    static void SetUpTestSuite() {
        RegisterPhysicsClasses();
        ClassRegistry::Instance().RegisterOnce<ContactRecorder>("ContactRecorder");
    }
    // The list is not part of the fixture, so lines left unread by an earlier test would otherwise
    // show up in this one.
    void SetUp() override { ContactEvents().clear(); }
    // Steps n frames of a fixed 1/60 second, so 60 frames make one simulated second however long
    // the test really takes.
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.Step(1.0f / 60);
    }
    // Hands out the lines gathered since the last call and leaves the list empty, so each check
    // sees just the events of the frames stepped in between.
    Events Take() { return std::exchange(ContactEvents(), {}); }

    // Builds an object with a box collider. With a parent, the position is local to that parent,
    // so the parent's scale and turn apply to it and to the box. There is no body yet; Body adds
    // one where the test needs it.
    Object& Box(const std::string& name, Vec2 at, Vec2 size, bool trigger = false, Object* parent = nullptr) {
        Object& o = parent ? parent->CreateChild(name) : engine.CreateRoot(name);
        o.localPosition = {at.x, at.y, 0};
        auto& c = o.AddComponent<BoxCollider2D>();
        c.size = size;
        c.isTrigger = trigger;
        return o;
    }
    // The velocity is in units per second: {6, 0} moves a body 6 / 60 = 0.1 units in a frame.
    static Rigidbody2D& Body(Object& o, RigidbodyType2D type, Vec2 velocity = {}) {
        auto& b = o.AddComponent<Rigidbody2D>();
        b.bodyType = type;
        b.velocity = velocity;
        return b;
    }
    // The label takes the place of the object's name at the start of a recorded line, which tells
    // two recorders on one object apart. Without one the line starts with the object's name. The
    // recorder is returned so that a test can set its onEnter handler.
    static ContactRecorder& Recorder(Object& o, std::string label = "") {
        auto& r = o.AddComponent<ContactRecorder>();
        r.label = std::move(label);
        return r;
    }

    // GoogleTest makes a new fixture for each test, so each starts with an empty engine and no
    // physics world.
    Engine engine;
};

// The mover starts at x = -3. Two boxes 1 wide touch while their centres are at most 1 apart, so
// it enters near frame 20, leaves near frame 40 and ends at x = 3, clear of the wall. Draining the
// list every frame keeps the order of the reports. A repeated enter during the 20 frames of
// overlap would show as an extra line. The other side is named by its object, "Mover", not by a
// recorder's label.
TEST_F(ContactTest, BeginAndEndReachEveryBehaviourOfBothObjectsOnce) {
    // A kinematic trigger slides through a static box: one enter, then one exit.
    Object& mover = Box("Mover", {-3, 0}, {1, 1}, true);
    Body(mover, RigidbodyType2D::Kinematic, {6, 0});  // 0.1 units a frame
    Recorder(mover, "Mover#1");
    Recorder(mover, "Mover#2");
    Object& wall = Box("Wall", {0, 0}, {1, 1});
    Recorder(wall);

    Events all;
    for (int i = 0; i < 60; ++i) {
        Frame();
        for (auto& e : Take())
            all.push_back(e);
    }
    EXPECT_EQ(all, (Events{"Mover#1 TriggerEnter Wall", "Mover#2 TriggerEnter Wall", "Wall TriggerEnter Mover",
                           "Mover#1 TriggerExit Wall", "Mover#2 TriggerExit Wall", "Wall TriggerExit Mover"}));
    EXPECT_EQ(PhysicsWorld::For(engine).ContactCount(), 0u);
}

// A contact needs a kinematic or dynamic body on at least one side, and becomes a trigger contact
// as soon as one collider is a trigger. B never has a body here, so A's decides whether anything
// is reported.
TEST_F(ContactTest, KindOfContactAndWhoReports) {
    struct Case {
        const char* name;
        bool triggerA, triggerB;
        bool bodyA;
        // Has no effect when bodyA is false, since no body is added then.
        RigidbodyType2D typeA;
        Events expected;
    };
    const auto K = RigidbodyType2D::Kinematic, S = RigidbodyType2D::Static, D = RigidbodyType2D::Dynamic;
    std::vector<Case> cases = {
        {"two solid colliders collide", false, false, true, K, {"A CollisionEnter B", "B CollisionEnter A"}},
        {"either side a trigger makes a trigger contact", false, true, true, K, {"A TriggerEnter B", "B TriggerEnter A"}},
        {"a dynamic body reports too", true, false, true, D, {"A TriggerEnter B", "B TriggerEnter A"}},
        {"no body on either side: nothing", false, false, false, K, {}},
        {"a static body counts as no body", true, false, true, S, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine local;
        Object& a = local.CreateRoot("A");
        a.AddComponent<BoxCollider2D>().isTrigger = c.triggerA;
        if (c.bodyA) {
            auto& b = a.AddComponent<Rigidbody2D>();
            b.bodyType = c.typeA;
            // Without this the dynamic case would begin to fall, and the result would depend on
            // motion as well as on the kind of contact.
            b.gravityScale = 0;
        }
        a.AddComponent<ContactRecorder>();
        Object& b = local.CreateRoot("B");
        // Half a unit off on both axes, so the boxes overlap from the first step and no movement
        // is needed to start the contact.
        b.localPosition = {0.5f, 0.5f, 0};
        b.AddComponent<BoxCollider2D>().isTrigger = c.triggerB;
        b.AddComponent<ContactRecorder>();
        ContactEvents().clear();
        local.Step(1.0f / 60);
        // The second step shows that a lasting contact is not reported again: the expected lines
        // hold one enter for each side.
        local.Step(1.0f / 60);
        EXPECT_EQ(Take(), c.expected);
    }
}

// Both worlds must behave alike when lengths and pixelsPerUnit grow together. Gravity follows
// pixelsPerUnit, so at 100 the drop falls 200 units in the time it takes to fall 2 units at 1.
// That is why every expected value and tolerance is multiplied by the scale.
TEST_F(ContactTest, DropFallsAndStaysOnTheGround) {
    // The world in canvas units, as on the tree screen: 100 units to the metre.
    struct Case {
        const char* name;
        float pixelsPerUnit, scale;
    };
    for (const Case& c : {Case{"metre world", 1, 1}, Case{"canvas world", 100, 100}}) {
        SCOPED_TRACE(c.name);
        Engine local;
        // Set before the first step, so the whole fall runs under the scaled gravity.
        PhysicsWorld::For(local).SetPixelsPerUnit(c.pixelsPerUnit);
        Object& ground = local.CreateRoot("Duenger_weg");
        ground.AddComponent<BoxCollider2D>().size = Vec2{10, 1} * c.scale;
        ground.AddComponent<ContactRecorder>();
        Object& drop = local.CreateRoot("Duenger");
        drop.localPosition = {0, 3 * c.scale, 0};
        drop.AddComponent<CircleCollider2D>().radius = 0.5f * c.scale;
        auto& body = drop.AddComponent<Rigidbody2D>();
        drop.AddComponent<ContactRecorder>();
        ContactEvents().clear();

        // Two metres fall in about 0.64 s; give it two seconds.
        for (int i = 0; i < 120; ++i)
            local.Step(1.0f / 60);
        // One enter for each side over two seconds: a drop that bounced or trembled out of contact
        // would add exit and further enter lines. The ground comes first because it was created
        // first.
        EXPECT_EQ(Take(), (Events{"Duenger_weg CollisionEnter Duenger", "Duenger CollisionEnter Duenger_weg"}));
        EXPECT_NEAR(drop.localPosition.y, 1.0f * c.scale, 0.01f * c.scale);  // ground top 0.5 + radius 0.5
        // One step of gravity adds about 9.81 / 60 = 0.16 units per second times the scale, so a
        // speed left over from a single step still passes, but a continuing fall does not.
        EXPECT_NEAR(body.velocity.y, 0, 0.2f * c.scale);
        // Compared exactly: the push out of the ground is straight up and must add no sideways
        // drift.
        EXPECT_EQ(drop.localPosition.x, 0);
    }
}

// The circle touches the ground while its centre is between y = -607 and -593, a band of 14 units.
// One frame near the ground moves it farther than that, so a test of end positions alone could
// miss the contact.
TEST_F(ContactTest, FastDropDoesNotPassThroughThinGround) {
    // 1300 canvas units of fall reach about 25 units a frame; the ground is 4 thick. Several
    // heights, so that the last frame before the ground falls at every phase of a frame.
    for (float height = 700; height < 725; height += 2.5f) {
        SCOPED_TRACE(height);
        Engine local;
        PhysicsWorld::For(local).SetPixelsPerUnit(100);
        Object& ground = local.CreateRoot("Duenger_weg");
        ground.localPosition = {0, -600, 0};
        ground.AddComponent<BoxCollider2D>().size = {700, 4};
        ground.AddComponent<ContactRecorder>();
        Object& drop = local.CreateRoot("Duenger_last");
        drop.localPosition = {0, height, 0};
        drop.AddComponent<CircleCollider2D>().radius = 5;
        drop.AddComponent<Rigidbody2D>();
        ContactEvents().clear();
        for (int i = 0; i < 120; ++i)
            local.Step(1.0f / 60);
        // The ground's centre plus half its thickness plus the radius: the drop must rest on the
        // upper side at -593, not beneath the ground or inside it.
        EXPECT_NEAR(drop.localPosition.y, -600 + 2 + 5, 0.5f);
        // The drop carries no recorder, so the ground's line is the only one expected.
        EXPECT_EQ(Take(), (Events{"Duenger_weg CollisionEnter Duenger_last"}));
    }
}

// Changes the body type from inside a contact handler, while the step that found the contact is
// still reporting. The drop must freeze at once and the contact must still be closed properly.
TEST_F(ContactTest, DropThatTurnsStaticOnLandingStaysWhereItLanded) {
    // The fertiliser piece: on touching "Duenger_weg" its body becomes static.
    Object& ground = Box("Duenger_weg", {0, 0}, {10, 1});
    Object& drop = Box("Duenger", {0, 2}, {0.5f, 0.5f});
    auto& body = Body(drop, RigidbodyType2D::Dynamic);
    Recorder(drop).onEnter = [](ContactRecorder& self, Object& other) {
        if (other.name == "Duenger_weg")
            self.GetObject().GetComponent<Rigidbody2D>()->SetStatic();
    };
    (void)ground;
    // The drop has 1.25 units to fall before its lower edge meets the ground top at 0.5, which
    // takes about half a second, so 60 frames leave time to land.
    Frame(60);
    EXPECT_TRUE(body.IsStatic());
    // Turning static must also clear the falling speed, or the drop would carry it on when it
    // becomes dynamic again.
    EXPECT_EQ(body.velocity, (Vec2{0, 0}));
    float landed = drop.localPosition.y;
    // Resting exactly on the ground puts the centre at 0.5 + 0.25 = 0.75. The range allows for a
    // drop that is stopped slightly inside the surface.
    EXPECT_GT(landed, 0.5f);
    EXPECT_LT(landed, 0.8f);
    Frame(30);
    EXPECT_EQ(drop.localPosition.y, landed);
    // Two static sides touch no more: the contact ended with an exit, and no second enter.
    EXPECT_EQ(Take(), (Events{"Duenger CollisionEnter Duenger_weg", "Duenger CollisionExit Duenger_weg"}));

    // Dynamic again, it falls again.
    body.SetDynamic();
    // The position is written straight to the object, and physics has to go on from there, not
    // from where the body landed.
    drop.localPosition.y = 5;
    Frame(10);
    EXPECT_LT(drop.localPosition.y, 5);
}

// Takes one body without a collider through all its types. Each part starts from where the last
// one ended, so the order of the blocks matters.
TEST_F(ContactTest, SwitchingBodyTypeAtRunTime) {
    Object& o = engine.CreateRoot("Falling");
    auto& body = Body(o, RigidbodyType2D::Dynamic);
    Frame(30);
    float y = o.localPosition.y;
    EXPECT_LT(y, -1.0f);  // half a second of gravity: about 1.2 units
    body.SetStatic();
    Frame(30);
    EXPECT_EQ(o.localPosition.y, y);

    body.SetKinematic();
    // Set after SetStatic, which leaves a body with no speed. At 2 units per second, 30 frames
    // move it 1 unit.
    body.velocity = {2, 0};
    Frame(30);
    EXPECT_NEAR(o.localPosition.x, 1.0f, 1e-4f);  // no gravity on a kinematic body
    EXPECT_EQ(o.localPosition.y, y);

    // The velocity is still {2, 0}, so an unchanged x shows that a body that is not simulated is
    // skipped altogether.
    body.simulated = false;
    Frame(30);
    EXPECT_NEAR(o.localPosition.x, 1.0f, 1e-4f);
}

// Content may give a body type as a name or as a number: the number 2 loads as static, and 0 means
// dynamic in the by-name call below. An unknown name is counted as an error and logged with its
// text, the rest of the scene still loads, and the body stays dynamic.
TEST_F(ContactTest, BodyTypeAndGravityFromContent) {
    // Made before parsing, so that the message about the bad type is caught.
    LogCapture log;
    Json doc = Json::parse(R"({"objects": [
        {"name": "World", "components": [{"type": "Physics2DSettings", "pixelsPerUnit": 100}]},
        {"name": "Piece", "components": [
            {"type": "Rigidbody2D", "bodyType": "kinematic", "velocity": [1, 0]},
            {"type": "CircleCollider2D", "radius": 20, "isTrigger": true}]},
        {"name": "Fixed", "components": [{"type": "Rigidbody2D", "bodyType": 2}]},
        {"name": "Broken", "components": [{"type": "Rigidbody2D", "bodyType": "floating"}]}
    ]})");
    auto result = SceneLoader::ParseScene(doc, "test.json", engine.resources);
    EXPECT_EQ(result.errors, 1);
    EXPECT_TRUE(log.Contains("floating"));
    for (auto& root : result.roots)
        engine.AddRoot(std::move(root));
    EXPECT_EQ(PhysicsWorld::For(engine).Gravity().x, 0);
    // 100 pixels per unit times -9.81. No frame has been stepped, so the settings must act as soon
    // as their object joins the engine.
    EXPECT_FLOAT_EQ(PhysicsWorld::For(engine).Gravity().y, -981);
    EXPECT_EQ(engine.Find("Piece")->GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Kinematic);
    EXPECT_EQ(engine.Find("Fixed")->GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Static);
    EXPECT_EQ(engine.Find("Broken")->GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Dynamic);

    // By-name calls switch the body type; a wrong name is logged and changes nothing.
    Object& piece = *engine.Find("Piece");
    auto& registry = ClassRegistry::Instance();
    EXPECT_TRUE(registry.Call(piece, "SetBodyType", Arg{std::string("static")}, {}));
    EXPECT_EQ(piece.GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Static);
    EXPECT_TRUE(registry.Call(piece, "SetBodyType", Arg{0}, {}));
    EXPECT_EQ(piece.GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Dynamic);
    // The return value is left unchecked; what counts is the logged name and that the type set
    // just before is kept.
    registry.Call(piece, "SetBodyType", Arg{std::string("hovering")}, {});
    EXPECT_TRUE(log.Contains("hovering"));
    EXPECT_EQ(piece.GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Dynamic);
    EXPECT_TRUE(registry.Call(piece, "SetStatic", Arg{}, {}));
    EXPECT_EQ(piece.GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Static);

    // The settings give the old gravity back when they go.
    engine.Find("World")->SetActive(false);
    EXPECT_EQ(PhysicsWorld::For(engine).Gravity(), (Vec2{0, PhysicsWorld::kEarthGravity}));
}

// The hull covers x -0.5..0.5 and y -1.5..1.5 in the world. The probe at y 1.3 is reached only if
// both the parent's scale and its turn count: unscaled, the hull would end at 0.5, and unturned it
// would be 3 wide and 1 tall.
TEST_F(ContactTest, CollidersFollowTheWorldTransform) {
    // The trigger is a child of a scaled, turned parent that carries the body.
    Object& parent = engine.CreateRoot("Ship");
    parent.localScale = {3, 1, 1};
    parent.localEulerAngles = {0, 0, 90};
    Body(parent, RigidbodyType2D::Kinematic);
    Recorder(parent);
    Object& hull = Box("Hull", {0, 0}, {1, 1}, true, &parent);  // 3 tall, 1 wide in the world
    Recorder(hull);
    Object& probe = Box("Probe", {0, 1.3f}, {0.2f, 0.2f});
    Recorder(probe);
    Frame();
    // The body's object hears its child collider's contacts too.
    EXPECT_EQ(Take(), (Events{"Hull TriggerEnter Probe", "Ship TriggerEnter Probe", "Probe TriggerEnter Hull"}));
    // The probe now covers x 0.6..0.8, just beyond the hull's side. An unturned hull would reach
    // to 1.5 and keep the contact.
    probe.localPosition = {0.7f, 0, 0};
    Frame();
    EXPECT_EQ(Take(), (Events{"Hull TriggerExit Probe", "Ship TriggerExit Probe", "Probe TriggerExit Hull"}));
}

// An exit goes to whoever can still hear it. An inactive object's own recorder is silent, so just
// A reports the end, and coming back counts as a new contact with an enter on both sides.
TEST_F(ContactTest, DeactivatedObjectEndsContactWithExitToTheOtherSide) {
    Object& a = Box("A", {0, 0}, {1, 1}, true);
    Body(a, RigidbodyType2D::Kinematic);
    Recorder(a);
    Object& b = Box("B", {0.5f, 0}, {1, 1});
    Recorder(b);
    Frame();
    EXPECT_EQ(Take(), (Events{"A TriggerEnter B", "B TriggerEnter A"}));

    b.SetActive(false);
    Frame();
    EXPECT_EQ(Take(), (Events{"A TriggerExit B"}));
    b.SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Events{"A TriggerEnter B", "B TriggerEnter A"}));

    // Only the collider switched off: both objects still run and both hear the end.
    b.GetComponent<BoxCollider2D>()->SetEnabled(false);
    Frame();
    EXPECT_EQ(Take(), (Events{"A TriggerExit B", "B TriggerExit A"}));
    Frame(3);
    EXPECT_TRUE(Take().empty());
}

// Both objects are marked for destruction inside the first report. The remaining report must still
// go out, and the stored contact must be dropped afterwards without an exit line.
TEST_F(ContactTest, HandlerThatDestroysTheOtherObjectIsSafe) {
    // The projectile's way: destroy what it hit and itself.
    Object& shot = Box("projektil(Clone)", {0, 0}, {1, 1}, true);
    Body(shot, RigidbodyType2D::Kinematic);
    Recorder(shot).onEnter = [this](ContactRecorder& self, Object& other) {
        engine.Destroy(&other);
        engine.Destroy(&self.GetObject());
    };
    Object& target = Box("Spielergeschoss(Clone)", {0.5f, 0}, {1, 1});
    Recorder(target);
    Frame();
    // Destruction waits for the end of the frame, so the other side still hears the contact.
    EXPECT_EQ(Take(), (Events{"projektil(Clone) TriggerEnter Spielergeschoss(Clone)",
                              "Spielergeschoss(Clone) TriggerEnter projektil(Clone)"}));
    EXPECT_EQ(engine.Find("projektil(Clone)"), nullptr);
    EXPECT_EQ(engine.Find("Spielergeschoss(Clone)"), nullptr);
    // Further steps would reveal a contact that still refers to the destroyed objects.
    Frame(2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(PhysicsWorld::For(engine).ContactCount(), 0u);
}

// Covers changes that take effect in the middle of reporting, so the world has to check before
// each report that the objects still exist and are active.
TEST_F(ContactTest, HandlerThatRemovesObjectsAtOnceIsSafe) {
    // A touches B and C in the same step. Its first handler frees B at once and deactivates C:
    // B hears nothing, and the contact with C never begins until C is back.
    Object& a = Box("A", {0, 0}, {1, 1}, true);
    Body(a, RigidbodyType2D::Kinematic);
    Object& b = Box("B", {0.5f, 0}, {1, 1});
    Recorder(b);
    Object& c = Box("C", {-0.5f, 0}, {1, 1});
    Recorder(c);
    // Nothing may use other after DestroyNow, so C is dealt with first and freeing B is the
    // handler's last act.
    Recorder(a).onEnter = [&](ContactRecorder&, Object& other) {
        if (other.name == "B") {
            c.SetActive(false);
            engine.DestroyNow(&other);
        }
    };
    Frame();
    EXPECT_EQ(Take(), (Events{"A TriggerEnter B"}));
    EXPECT_EQ(PhysicsWorld::For(engine).ContactCount(), 1u);  // A-B until the next step
    Frame();
    EXPECT_TRUE(Take().empty());  // B destroyed: its contact ends without a report
    EXPECT_EQ(PhysicsWorld::For(engine).ContactCount(), 0u);
    // The pair A-C was never begun, so C's return brings an enter on both sides and no exit
    // beforehand.
    c.SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Events{"A TriggerEnter C", "C TriggerEnter A"}));
}

// All three children lie at the same spot and start touching in the same step, so geometry cannot
// decide the order. Moving the third to the front shows that the current sibling order counts, not
// the order of creation.
TEST_F(ContactTest, ReportsFollowHierarchyOrder) {
    Object& zone = Box("Zone", {0, 0}, {10, 10}, true);
    Recorder(zone);
    Object& group = engine.CreateRoot("Group");
    for (const char* name : {"First", "Second", "Third"}) {
        Object& o = Box(name, {0, 0}, {1, 1}, false, &group);
        // The zone has no body, so these bodies are what makes the contacts possible.
        Body(o, RigidbodyType2D::Kinematic);
    }
    group.Children()[2]->SetSiblingIndex(0);  // Third, First, Second
    Frame();
    EXPECT_EQ(Take(), (Events{"Zone TriggerEnter Third", "Zone TriggerEnter First", "Zone TriggerEnter Second"}));
}

// Find returns null when there is no world. For cannot be used here, as it would make the very
// world the test says is missing.
TEST_F(ContactTest, NoWorldWorkWithoutColliders) {
    // A screen without physics never makes a world.
    engine.CreateRoot("Plain");
    Frame();
    EXPECT_EQ(PhysicsWorld::Find(engine), nullptr);
}

} // namespace
} // namespace kap
