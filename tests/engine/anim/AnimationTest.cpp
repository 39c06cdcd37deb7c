/*
 * Builds small scenes from JSON text, steps an engine through frames and checks what the animation
 * did to the objects and which operations its events called. Scene and OneState put the text
 * together, Load parses it and hands the roots to the engine, and Frames lets time pass. The probe
 * component gives tracks a colour to drive and events something to call, and it notes its calls in
 * one shared list with object name and frame number. The list is emptied before each test; tests
 * that run several rounds empty it again themselves.
 */
#include "engine/anim/AnimClasses.h"
#include "engine/anim/Animation.h"
#include "engine/content/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kap {
namespace {

// Kept outside the probe, because an event may destroy the probe's object and the note must
// outlive it.
std::vector<std::string> gCalls;

// A component with a colour for tracks to drive and operations for events to call; every call
// is noted as "Object:what@frame".
class Probe : public Behaviour {
public:
    // Tracks write straight into this through the pointer AnimatedColor returns. It starts as
    // opaque white, which is the value a reset brings back.
    Color tint;
    // Counts the notices and not the differences: a track that runs for 45 frames gives 45.
    int colorChanges = 0;
    Object* picked = nullptr;

    Color* AnimatedColor() override { return &tint; }
    void ColorChanged() override { ++colorChanges; }

    void Ping() { Note("Ping"); }
    void Count(int n) { Note("Count " + std::to_string(n)); }
    void Say(std::string text) { Note("Say " + text); }
    // The object is kept as a plain pointer just for comparing. Null is a valid argument and is
    // noted as "none".
    void Pick(Object* o) {
        picked = o;
        Note("Pick " + (o ? o->Path() : std::string("none")));
    }
    void Hide() {
        Note("Hide");
        // Noted first and then hidden, so the record stands although the animation stops at this
        // point.
        GetObject().SetActive(false);
    }
    void Kill() {
        // Has to come before the destruction, since Note reads the object and the engine through
        // this component.
        Note("Kill");
        GetEngine().DestroyNow(&GetObject());  // frees this component: touch nothing afterwards
    }

    void Note(const std::string& what) {
        // The first step is frame 1, so at 60 frames a second an event at 0.5 s is noted with
        // "@30".
        gCalls.push_back(GetObject().name + ":" + what + "@" + std::to_string(GetEngine().Frame().frameCount));
    }

    static void Describe(ClassInfo<Probe>& c) {
        // The names are what an event writes as its "op", alone or behind the class name as in
        // "AnimProbe.Say". The parameter types decide which arguments fit.
        c.op("Ping", &Probe::Ping)
            .op("Count", &Probe::Count)
            .op("Say", &Probe::Say)
            .op("Pick", &Probe::Pick)
            .op("Hide", &Probe::Hide)
            .op("Kill", &Probe::Kill);
    }
};

using Calls = std::vector<std::string>;

// Root "Root" (a probe and the animation) with the children "Child" (a probe, at z 7) and
// "Plain" (nothing to colour).
std::string Scene(const std::string& states, const std::string& animationExtra = R"("defaultState": "s")",
                  const std::string& rootExtra = "") {
    // The extras are pasted in as raw JSON. animationExtra is followed by a comma and so may not
    // be empty; rootExtra must bring its own comma at the end.
    return R"({"objects": [{"name": "Root", )" + rootExtra + R"( "components": [
        {"type": "AnimProbe"},
        {"type": "Animation", )" + animationExtra + R"(, "states": )" + states + R"(}],
      "children": [
        {"name": "Child", "position": [0, 0, 7], "components": [{"type": "AnimProbe"}]},
        {"name": "Plain"}]}]})";
}

// One state "s" of length 1 that does not loop.
std::string OneState(const std::string& tracks, const std::string& events = "") {
    // Tracks and events are given without the outer brackets, several of them separated by commas.
    // An empty string makes an empty list.
    return R"([{"name": "s", "length": 1, "tracks": [)" + tracks + R"(], "events": [)" + events + "]}]";
}

class AnimationTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, because the class registry is shared by all tests.
    static void SetUpTestSuite() {
        RegisterAnimClasses();
        RegisterAnimClasses();  // harmless twice
        ClassRegistry::Instance().RegisterOnce<Probe>("AnimProbe");
    }
    void SetUp() override { gCalls.clear(); }

    // Loads a scene and adds its roots; expectErrors says how many content errors it has.
    Object& Load(const std::string& json, int expectErrors = 0) {
        // Parsing only builds the objects. They come to life when added to the engine, and that is
        // when a default state starts.
        auto result = SceneLoader::ParseScene(Json::parse(json), "test.json", engine.resources);
        EXPECT_EQ(result.errors, expectErrors);
        // The first root is the one tests work on. The scene must have one, or the return below
        // would use a null pointer.
        Object* first = nullptr;
        for (auto& r : result.roots) {
            Object& o = engine.AddRoot(std::move(r));
            if (!first)
                first = &o;
        }
        return *first;
    }
    // Each step is 1/60 s, so 15, 30, 45 and 60 frames stand for a quarter, a half, three quarters
    // and a whole second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(1.0f / 60);
    }
    // These three helpers expect the part to exist and use the pointer unchecked, so they fit only
    // scenes known to have it.
    static Animation& Anim(Object& o) { return *o.GetComponent<Animation>(); }
    static Object& Child(Object& root, const char* name = "Child") { return *root.FindPath(name); }
    static Probe& ProbeOf(Object& o) { return *o.GetComponent<Probe>(); }

    Engine engine;
};

// One track, the number of frames to run it and what must hold then. The check gets both the root
// and its child, since a track without a path drives the root.
struct TrackCase {
    const char* name;
    const char* track;
    int frames;
    std::function<void(Object& root, Object& child)> check;
};

TEST_F(AnimationTest, TracksInterpolateAtChosenFrames) {
    // The time is a sum of many 1/60 steps and carries a small rounding error, so interpolated
    // values are compared with this tolerance.
    constexpr float tol = 1e-3f;
    const TrackCase cases[] = {
        {"position is linear and leaves z alone",
         R"({"path": "Child", "property": "position", "keys": [[0, [0, 0]], [1, [100, -50]]]})", 30,
         [](Object&, Object& c) {
             // 30 frames are half of the second between the keys: 50 of 100 and -25 of -50.
             EXPECT_NEAR(c.localPosition.x, 50, tol);
             EXPECT_NEAR(c.localPosition.y, -25, tol);
             // Compared exactly: keys of two numbers must not write z at all, so the scene's 7
             // stays.
             EXPECT_EQ(c.localPosition.z, 7);
         }},
        {"position keys with z drive z",
         R"({"path": "Child", "property": "position", "keys": [[0, [0, 0, 0]], [1, [10, 20, 30]]]})", 15,
         [](Object&, Object& c) {
             // A quarter of the way after 15 frames: 2.5 of 10, and 7.5 of 30 in place of the
             // scene's 7.
             EXPECT_NEAR(c.localPosition.x, 2.5f, tol);
             EXPECT_NEAR(c.localPosition.z, 7.5f, tol);
         }},
        {"position.x alone", R"({"property": "position.x", "keys": [[0, 10], [0.5, 20]]})", 15,
         [](Object& r, Object&) {
             // 0.25 s lies halfway between the keys at 0 and 0.5, hence halfway from 10 to 20.
             EXPECT_NEAR(r.localPosition.x, 15, tol);
             EXPECT_EQ(r.localPosition.y, 0);
         }},
        {"before the first key the first value holds",
         R"({"property": "position.y", "keys": [[0.5, 5], [0.75, 9]]})", 6,
         [](Object& r, Object&) { EXPECT_NEAR(r.localPosition.y, 5, tol); }},
        {"after the last key the last value holds",
         R"({"property": "position.y", "keys": [[0.25, 5], [0.5, 9]]})", 45,
         [](Object& r, Object&) { EXPECT_NEAR(r.localPosition.y, 9, tol); }},
        {"keys out of order are sorted", R"({"property": "position.x", "keys": [[1, 100], [0, 0]]})", 15,
         [](Object& r, Object&) { EXPECT_NEAR(r.localPosition.x, 25, tol); }},
        {"a scale number is uniform in x and y", R"({"property": "scale", "keys": [[0, 1], [1, 3]]})", 30,
         [](Object& r, Object&) {
             // Halfway from 1 to 3 in both directions, while z keeps its 1.
             EXPECT_NEAR(r.localScale.x, 2, tol);
             EXPECT_NEAR(r.localScale.y, 2, tol);
             EXPECT_EQ(r.localScale.z, 1);
         }},
        {"rotation turns about z in degrees", R"({"property": "rotation", "keys": [[0, 0], [1, 90]]})", 20,
         [](Object& r, Object&) {
             // 20 of 60 frames is a third of the 90 degrees.
             EXPECT_NEAR(r.localEulerAngles.z, 30, tol);
             EXPECT_EQ(r.localEulerAngles.x, 0);
         }},
        {"alpha of a child's colour", R"({"path": "Child", "property": "alpha", "keys": [[0, 1], [1, 0]]})", 45,
         [](Object& r, Object& c) {
             EXPECT_NEAR(ProbeOf(c).tint.a, 0.25f, tol);
             EXPECT_EQ(ProbeOf(c).tint.r, 1);
             // One notice for each frame the track wrote; the root's probe, which no track names,
             // gets none.
             EXPECT_EQ(ProbeOf(c).colorChanges, 45);
             EXPECT_EQ(ProbeOf(r).colorChanges, 0);
         }},
        {"colour from hex keys", R"({"property": "color", "keys": [[0, "#ff0000ff"], [1, "#0000ff80"]]})", 30,
         [](Object& r, Object&) {
             Color t = ProbeOf(r).tint;
             EXPECT_NEAR(t.r, 0.5f, tol);
             EXPECT_NEAR(t.g, 0, tol);
             EXPECT_NEAR(t.b, 0.5f, tol);
             // The hex pair 80 is 128 of 255, so halfway from ff the alpha is about 0.751.
             EXPECT_NEAR(t.a, (1 + 128 / 255.0f) / 2, tol);
         }},
        {"step holds the previous key",
         R"({"property": "position.x", "interpolation": "step", "keys": [[0, 0], [0.5, 10], [1, 20]]})", 45,
         [](Object& r, Object&) { EXPECT_EQ(r.localPosition.x, 10); }},
        {"step keeps a value until the next key",
         R"({"property": "position.x", "interpolation": "step", "keys": [[0, 0], [0.5, 10], [1, 20]]})", 29,
         [](Object& r, Object&) { EXPECT_EQ(r.localPosition.x, 0); }},
        {"step colour list",
         R"({"property": "color", "interpolation": "step", "keys": [[0, [0, 0, 0, 0]], [1, [1, 1, 1, 1]]]})", 45,
         [](Object& r, Object&) { EXPECT_EQ(ProbeOf(r).tint, (Color{0, 0, 0, 0})); }},
        {"the end of a state holds its last value",
         R"({"property": "position.x", "keys": [[0, 0], [1, 100]]})", 90,
         [](Object& r, Object&) {
             // Exact, since after the end the last key's value is taken as it is and not reached
             // by adding up steps.
             EXPECT_EQ(r.localPosition.x, 100);
             EXPECT_FALSE(Anim(r).IsPlaying());
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own engine, so its clock starts at zero and no object of an earlier
        // case is stepped along.
        Engine fresh;
        auto result = SceneLoader::ParseScene(Json::parse(Scene(OneState(c.track))), "test.json", fresh.resources);
        EXPECT_EQ(result.errors, 0);
        Object& root = fresh.AddRoot(std::move(result.roots[0]));
        for (int i = 0; i < c.frames; ++i)
            fresh.Step(1.0f / 60);
        c.check(root, Child(root));
    }
}

TEST_F(AnimationTest, ActiveTrackSwitchesAChild) {
    Object& root = Load(Scene(OneState(
        R"({"path": "Child", "property": "active", "keys": [[0, true], [0.5, false], [0.75, true]]})")));
    Object& child = Child(root);
    std::vector<bool> seen;
    for (int frame : {10, 31, 46}) {
        // The list holds absolute frame numbers, so only the difference is run: 10, then 21, then
        // 15. Frames 31 and 46 lie one past the keys at 0.5 and 0.75 s, which keeps rounding out
        // of the check.
        Frames(frame - static_cast<int>(engine.Frame().frameCount));
        seen.push_back(child.ActiveSelf());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(AnimationTest, SwitchingItsOwnObjectOffStopsTheAnimation) {
    Object& root = Load(Scene(OneState(R"({"property": "active", "keys": [[0, true], [0.5, false]]})",
                                       R"({"time": 0.5, "op": "Ping"}, {"time": 0.75, "op": "Ping"})")));
    Frames(60);
    EXPECT_FALSE(root.ActiveSelf());
    EXPECT_TRUE(gCalls.empty());  // events of that frame and later ones do not fire
    EXPECT_FALSE(Anim(root).IsPlaying());
    // Unlike a state that ran to its end, one cut off by deactivation does not stay current.
    EXPECT_EQ(Anim(root).CurrentState(), "");
    // Activation plays the default state again from the start.
    root.SetActive(true);
    EXPECT_EQ(Anim(root).CurrentState(), "s");
    // Ten frames are well before the key at 0.5 s, so the object would be off only if the state
    // had gone on from where it stopped.
    Frames(10);
    EXPECT_TRUE(root.ActiveSelf());
    EXPECT_TRUE(Anim(root).IsPlaying());
}

TEST_F(AnimationTest, EventsFireOnceAtTheirTimeWithTheirArgument) {
    Object& root = Load(Scene(OneState("", R"(
        {"time": 0.5, "op": "Count", "arg": 3},
        {"time": 0, "op": "Ping"},
        {"time": 1, "op": "AnimProbe.Say", "arg": "end"},
        {"time": 0.25, "op": "Pick", "arg": {"object": "Root/Child"}, "target": "Child"})")));
    // Twice the length of the state, so an event firing a second time would show in the list.
    Frames(120);
    // The events are written out of order in the content and fire by time. The one at 0 fires in
    // the first step, and the one at 1 still belongs to the state that ends there.
    EXPECT_EQ(gCalls, (Calls{"Root:Ping@1", "Child:Pick Root/Child@15", "Root:Count 3@30", "Root:Say end@60"}));
    // "Child" is looked up from the animation's own object, while the argument names its object by
    // the path from the root.
    EXPECT_EQ(ProbeOf(Child(root)).picked, &Child(root));
}

TEST_F(AnimationTest, EventsAtTheSameTimeFireInContentOrder) {
    Load(Scene(OneState("", R"({"time": 0.1, "op": "Count", "arg": 1}, {"time": 0.1, "op": "Count", "arg": 2},
                               {"time": 0.05, "op": "Count", "arg": 0})")));
    Frames(10);
    // 0.05 s is frame 3 and 0.1 s is frame 6. The earlier event goes first although it is written
    // last; the two at 0.1 s keep their written order.
    EXPECT_EQ(gCalls, (Calls{"Root:Count 0@3", "Root:Count 1@6", "Root:Count 2@6"}));
}

TEST_F(AnimationTest, LoopingStateFiresItsEventsOnEveryPass) {
    Object& root = Load(Scene(R"([{"name": "s", "length": 0.5, "loop": true, "events": [
        {"time": 0, "op": "Ping"}, {"time": 0.25, "op": "Count", "arg": 1}, {"time": 0.5, "op": "Count", "arg": 2}]}])"));
    Frames(45);
    // The value goes on counting passes and does not wrap: 0.75 s of a 0.5 s state is 1.5.
    EXPECT_NEAR(Anim(root).NormalizedTime(), 1.5f, 1e-3f);
    Frames(15);
    // In frame 30 the end of one pass and the start of the next coincide: the event at 0.5 fires
    // before the one at 0.
    EXPECT_EQ(gCalls, (Calls{"Root:Ping@1", "Root:Count 1@15", "Root:Count 2@30", "Root:Ping@30", "Root:Count 1@45",
                             "Root:Count 2@60", "Root:Ping@60"}));
    EXPECT_TRUE(Anim(root).IsPlaying());
}

TEST_F(AnimationTest, OneLongFrameRunsEveryPassItCovers) {
    Object& root = Load(Scene(R"([{"name": "s", "length": 0.5, "loop": true, "events": [
        {"time": 0, "op": "Ping"}, {"time": 0.25, "op": "Count", "arg": 1}]}])"));
    engine.Step(1.3f);
    // 1.3 s cover passes starting at 0, 0.5 and 1.0, with the middle event at 0.25, 0.75 and 1.25.
    // That makes three of each, in order of time and all within frame 1.
    EXPECT_EQ(gCalls, (Calls{"Root:Ping@1", "Root:Count 1@1", "Root:Ping@1", "Root:Count 1@1", "Root:Ping@1",
                             "Root:Count 1@1"}));
    EXPECT_NEAR(Anim(root).NormalizedTime(), 2.6f, 1e-3f);
    // A stall of minutes does not fire thousands of passes at once.
    gCalls.clear();
    engine.Step(600);
    EXPECT_GT(gCalls.size(), 10u);
    // 600 s would be 1200 passes with two events each. The engine catches up on a limited number,
    // and the animation is still playing afterwards.
    EXPECT_LE(gCalls.size(), 2u * 65);
    EXPECT_TRUE(Anim(root).IsPlaying());
}

// A looping state far shorter than a frame once froze the program: the loop that wraps the time
// round never ended. Too short a length is refused at load (the state plays once), and a state
// made that short in code still lets every frame end.
TEST_F(AnimationTest, TinyLoopingStatesCannotFreezeAFrame) {
    for (const char* length : {"0.000005", "0.00001", "0.009"}) {
        SCOPED_TRACE(length);
        LogCapture log;
        Object& root = Load(Scene(std::string(R"([{"name": "s", "loop": true, "length": )") + length +
                                  R"(, "events": [{"time": 0, "op": "Ping"}]}])"),
                            1);
        EXPECT_TRUE(log.Contains("needs a length of at least 0.01 s")) << log.Text();
        Frames(3);
        // Having been refused as a loop, the state runs once and is over within the three frames.
        EXPECT_FALSE(Anim(root).IsPlaying());
        // Removed here, or the animation of this round would be stepped along in the later ones.
        engine.DestroyNow(&root);
    }
    Object& root = Load(Scene(R"([{"name": "s", "loop": true, "length": 0.5, "events": [{"time": 0, "op": "Ping"}]}])"));
    for (float tiny : {0.000005f, 0.0f, -1.0f}) {
        // Changing the state directly goes past the check at loading, so stepping itself has to
        // cope with zero and negative lengths.
        Anim(root).states[0].length = tiny;
        Anim(root).Play("s");
        gCalls.clear();
        engine.Step(1.0f / 60);
        // A long stall after a normal frame, the case in which wrapping the time round would take
        // the most passes.
        engine.Step(600);
        EXPECT_FALSE(Anim(root).IsPlaying()) << tiny;
        EXPECT_LE(gCalls.size(), 2u) << tiny;
    }
    // At the shortest length allowed a long stall still ends after a bounded number of passes.
    Anim(root).states[0].length = AnimationState::kMinLoopLength;
    Anim(root).Play("s");
    gCalls.clear();
    // At 0.01 s a pass this hour would hold 360000 of them; the bound of 70 calls allows one event
    // for each pass actually run.
    engine.Step(3600);
    EXPECT_TRUE(Anim(root).IsPlaying());
    EXPECT_LE(gCalls.size(), 70u);
}

TEST_F(AnimationTest, PlayFromAnEventTakesOverFromTheNextFrame) {
    Object& root = Load(Scene(R"([
        {"name": "a", "length": 1, "events": [
            {"time": 0.5, "op": "Animation.Play", "arg": "b"},
            {"time": 0.5, "op": "Ping"},
            {"time": 0.75, "op": "Count", "arg": 1}]},
        {"name": "b", "length": 1,
         "tracks": [{"property": "position.x", "keys": [[0, 100], [1, 200]]}],
         "events": [{"time": 0, "op": "Say", "arg": "b"}]}])",
                              R"("defaultState": "a")"));
    Frames(30);
    // The other events of the old state are dropped, including the "Ping" that stands at the same
    // time as the switch.
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(Anim(root).CurrentState(), "b");
    Frames(1);
    EXPECT_EQ(gCalls, (Calls{"Root:Say b@31"}));
    // The new state's first step is frame 31 and already moves it by 1/60 s, so x is a little over
    // 100 at once.
    EXPECT_NEAR(root.localPosition.x, 100 + 100.0f / 60, 1e-3f);
    // Takes the new state past its end; its event at 0 does not fire again and the state stays
    // current.
    Frames(60);
    EXPECT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(Anim(root).CurrentState(), "b");
}

TEST_F(AnimationTest, AStatePlayedByAnotherAnimationsEventStartsNextFrame) {
    // The root steps first; the child's animation, stepped later in the same frame, waits.
    Object& root = Load(R"({"objects": [{"name": "Root", "components": [
        {"type": "Animation", "defaultState": "a", "states": [{"name": "a", "length": 1, "events": [
            {"time": 0.5, "op": "Animation.Play", "arg": "b", "target": "Child"}]}]}],
      "children": [{"name": "Child", "components": [{"type": "AnimProbe"},
        {"type": "Animation", "states": [{"name": "b", "length": 1, "events": [{"time": 0, "op": "Ping"}]}]}]}]}]})");
    // In frame 30 the child is stepped after the root has started its state. Had it used that
    // step, the call would be noted with "@30" and not "@31".
    Frames(30);
    EXPECT_EQ(Anim(Child(root)).CurrentState(), "b");
    EXPECT_TRUE(gCalls.empty());
    Frames(1);
    EXPECT_EQ(gCalls, (Calls{"Child:Ping@31"}));
}

TEST_F(AnimationTest, AnEventThatHidesOrDestroysItsObjectEndsTheStep) {
    for (std::string op : {"Hide", "Kill"}) {
        SCOPED_TRACE(op);
        gCalls.clear();
        std::string events =
            R"({"time": 0.5, "op": ")" + op + R"("}, {"time": 0.5, "op": "Ping"}, {"time": 0.6, "op": "Ping"})";
        // This reference turns null when the object is destroyed, so it can be tested after
        // "Kill", where a plain pointer would dangle.
        Ref<Object> root(&Load(Scene(OneState("", events))));
        // Both rounds share the engine, whose frame number goes on: the first round starts at 0
        // and the second at 60.
        auto start = engine.Frame().frameCount;
        Frames(60);
        // The later event of the same frame and the events after it never fire.
        EXPECT_EQ(gCalls, (Calls{"Root:" + op + "@" + std::to_string(start + 30)}));
        EXPECT_EQ(op == "Kill", !root);
        // Only the hidden object is left over; it goes before the engine is used further.
        if (root)
            engine.DestroyNow(root.Get());
    }
}

TEST_F(AnimationTest, ReportsItsStates) {
    // An empty default state means that nothing plays until Play is called.
    Object& root = Load(Scene(R"([{"name": "a", "length": 0.5}, {"name": "b", "length": 1, "loop": true}])",
                              R"("defaultState": "")"));
    Animation& anim = Anim(root);
    EXPECT_EQ(anim.CurrentState(), "");
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_TRUE(anim.HasState("a"));
    EXPECT_FALSE(anim.HasState("c"));
    anim.Play("a");
    Frames(15);
    EXPECT_TRUE(anim.IsPlaying());
    // 15 frames are 0.25 s, half of the state's 0.5 s.
    EXPECT_NEAR(anim.NormalizedTime(), 0.5f, 1e-3f);
    // Now at 0.75 s, past the end, where the value stays at exactly 1.
    Frames(30);
    // A finished state stays current, holding its end.
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(anim.CurrentState(), "a");
    EXPECT_EQ(anim.NormalizedTime(), 1);
    // Content plays by name.
    EXPECT_TRUE(ClassRegistry::Instance().Call(root, "Animation.Play", std::string("b"), {"test", "$"}));
    EXPECT_EQ(anim.CurrentState(), "b");
    EXPECT_TRUE(anim.IsPlaying());
    // Stop clears the current state, which running to the end does not do.
    anim.Stop();
    EXPECT_EQ(anim.CurrentState(), "");
    EXPECT_FALSE(anim.IsPlaying());
}

TEST_F(AnimationTest, ResetRestoresTheInitialValues) {
    Object& root = Load(Scene(R"([
        {"name": "s", "length": 1, "tracks": [
            {"path": "Child", "property": "position", "keys": [[0, [10, 10]], [1, [20, 20]]]},
            {"path": "Child", "property": "alpha", "keys": [[0, 0], [1, 0.5]]},
            {"path": "Child", "property": "active", "keys": [[0.25, false]]},
            {"property": "scale", "keys": [[0, 2]]},
            {"property": "rotation", "keys": [[0, 45]]}]},
        {"name": "late", "length": 1, "tracks": [{"path": "Later", "property": "position.x", "keys": [[0, 50]]}]}])"));
    Object& child = Child(root);
    // Moved after loading, when the initial values had already been recorded, so the reset must go
    // back to x and y of 0 and not to this.
    child.localPosition = {1, 2, 7};
    // Past 0.25 s, where the track switches the child off.
    Frames(30);
    ASSERT_FALSE(child.ActiveSelf());
    ASSERT_NE(root.localScale.x, 1);

    // A target made after Awake gets its initial value when a state first reaches it.
    Object& later = root.CreateChild("Later");
    later.localPosition = {3, 4, 0};
    Anim(root).Play("late");
    Frames(2);
    ASSERT_EQ(later.localPosition.x, 50);

    // Restores what both states touched, not only the one that is current.
    Anim(root).ResetToInitial();
    // The child was at (0, 0, 7) when the animation became active; the later move is not initial.
    EXPECT_EQ(child.localPosition, (Vec3{0, 0, 7}));
    EXPECT_EQ(ProbeOf(child).tint, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(root.localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(root.localEulerAngles.z, 0);
    EXPECT_EQ(later.localPosition, (Vec3{3, 4, 0}));
    EXPECT_EQ(Anim(root).CurrentState(), "");
    Frames(5);
    EXPECT_EQ(root.localScale, (Vec3{1, 1, 1}));  // stopped

    // Rebind also starts the default state again.
    Anim(root).Rebind();
    EXPECT_EQ(Anim(root).CurrentState(), "s");
    // Rebind only starts the state; the scale of 2 is written by the next step.
    Frames(1);
    EXPECT_EQ(root.localScale.x, 2);
}

TEST_F(AnimationTest, ResetFromTheLastEventOfAFadeOut) {
    Object& root = Load(Scene(OneState(R"({"path": "Child", "property": "alpha", "keys": [[0, 1], [1, 0]]})",
                                       R"({"time": 1, "op": "Animation.ResetToInitial"}, {"time": 1, "op": "Hide"})")));
    // In frame 60 the track first writes alpha 0, then the event resets it to 1. The "Hide"
    // standing at the same time is not called any more.
    Frames(60);
    EXPECT_EQ(ProbeOf(Child(root)).tint.a, 1);
    EXPECT_TRUE(gCalls.empty());  // the reset ended the pass
    EXPECT_EQ(Anim(root).CurrentState(), "");
}

// One fault in the content, placed beside a sound track that has to go on working.
struct ErrorCase {
    const char* name;
    const char* tracks;  // beside a valid position.x track
    const char* events;
    // Pasted in behind the first state, so it starts with its own comma.
    const char* moreStates;
    // What the loader counts. It is 2 where the bad key was the track's only one, since the track
    // left without keys is reported as well. It is 0 for targets, operations and arguments, which
    // are looked up only while playing.
    int loadErrors;
    const char* logged;
};

TEST_F(AnimationTest, ContentErrorsAreLoggedAndHarmless) {
    const ErrorCase cases[] = {
        {"unknown property", R"({"property": "colour", "keys": [[0, 1]]})", "", "", 1, "unknown property \"colour\""},
        {"bad key value", R"({"path": "Child", "property": "position", "keys": [[0, "left"], [1, [5, 5]]]})", "", "", 1,
         "expected a position [x, y] or [x, y, z], got \"left\""},
        {"key without a value", R"({"property": "rotation", "keys": [[0]]})", "", "", 2,
         "expected a key [time, value], got [0]"},
        {"negative key time", R"({"property": "rotation", "keys": [[-1, 3]]})", "", "", 2, "a key time"},
        {"active from a number", R"({"path": "Child", "property": "active", "keys": [[0, 0]]})", "", "", 2,
         "expected true or false for active"},
        {"unknown track key", R"({"property": "alpha", "keys": [[0, 1]], "ease": "in"})", "", "", 1,
         "unknown key \"ease\" in a track"},
        {"mixed z", R"({"path": "Child", "property": "position", "keys": [[0, [1, 1]], [1, [2, 2, 2]]]})", "", "", 1,
         "mix [x, y] and [x, y, z]"},
        {"event without op", "", R"({"time": 0.1})", "", 1, "an event needs an op"},
        {"event after the end", "", R"({"time": 2, "op": "Ping"})", "", 1, "never fires"},
        {"missing track target", R"({"path": "Nobody", "property": "position.y", "keys": [[0, 1]]})", "", "", 0,
         "no object at path \"Nobody\""},
        {"nothing to colour", R"({"path": "Plain", "property": "alpha", "keys": [[0, 1]]})", "", "", 0,
         "has no component with a colour"},
        {"unknown operation", "", R"({"time": 0.1, "op": "Nope"})", "", 0, "no operation \"Nope\""},
        {"wrong argument", "", R"({"time": 0.1, "op": "Count", "arg": "many"})", "", 0, "takes an integer"},
        {"missing event target", "", R"({"time": 0.1, "op": "Ping", "target": "Ghost"})", "", 0,
         "has no object at path \"Ghost\""},
        {"same state twice", "", "", R"(, {"name": "s", "length": 3})", 1, "a second state named \"s\""},
        {"looping without length", "", "", R"(, {"name": "z", "loop": true})", 1, "needs a length of at least 0.01 s"},
        {"state without name", "", "", R"(, {"length": 1})", 1, "a state needs a name"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        gCalls.clear();
        // Goes from 0 to 60 in a second, so x equals the frame number and a track that was
        // disturbed shows at once.
        std::string tracks = R"({"property": "position.x", "keys": [[0, 0], [1, 60]]})";
        // The comma may be added only when a track follows, or the JSON would not parse.
        if (*c.tracks)
            tracks += std::string(", ") + c.tracks;
        std::string states = R"([{"name": "s", "length": 1, "tracks": [)" + tracks + R"(], "events": [)" + c.events +
                             "]}" + c.moreStates + "]";
        Object& root = Load(Scene(states), c.loadErrors);
        Frames(30);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_TRUE(log.Contains("content error")) << log.Text();
        // 30 frames give 30: the fault beside it cost the sound track neither a step nor its keys.
        EXPECT_NEAR(root.localPosition.x, 30, 1e-3f);
        // No case has an event that could be carried out, so nothing may have been called.
        EXPECT_TRUE(gCalls.empty());
        // The next case uses the same engine and the same object names.
        engine.DestroyNow(&root);
    }
}

TEST_F(AnimationTest, PlayingAnUnknownStateChangesNothing) {
    Object& root = Load(Scene(OneState(R"({"property": "position.x", "keys": [[0, 0], [1, 60]]})")));
    Frames(15);
    LogCapture log;
    Anim(root).Play("nope");
    EXPECT_TRUE(log.Contains("content error: animation on \"Root\" has no state \"nope\"")) << log.Text();
    EXPECT_EQ(Anim(root).CurrentState(), "s");
    Frames(15);
    // 15 frames before the failed call and 15 after it: the running state lost no time and did not
    // start again.
    EXPECT_NEAR(root.localPosition.x, 30, 1e-3f);
    // A call without the state's name is a misfit the registry reports.
    log.Clear();
    // The argument is empty, so the registry turns the call down and Play is not reached.
    EXPECT_FALSE(ClassRegistry::Instance().Call(root, "Animation.Play", Arg{}, {"test.json", "$.x"}));
    EXPECT_TRUE(log.Contains("takes a text")) << log.Text();
}

TEST_F(AnimationTest, InactiveOrDisabledAnimationsDoNotPlay) {
    Object& root = Load(Scene(OneState(R"({"property": "position.x", "keys": [[0, 0], [1, 60]]})"),
                              R"("defaultState": "s")", R"("active": false,)"));
    LogCapture log;
    // Refused while the object is off, and not kept for later: what plays after activation is the
    // default state.
    Anim(root).Play("s");
    EXPECT_TRUE(log.Contains("is inactive")) << log.Text();
    EXPECT_EQ(Anim(root).CurrentState(), "");
    root.SetActive(true);
    EXPECT_EQ(Anim(root).CurrentState(), "s");
    Frames(15);
    EXPECT_NEAR(root.localPosition.x, 15, 1e-3f);
    // Switching the component off freezes it; on again starts the default state afresh.
    Anim(root).SetEnabled(false);
    Frames(15);
    // Frozen means that the value stays where it was; x is still 15 after 15 more frames.
    EXPECT_NEAR(root.localPosition.x, 15, 1e-3f);
    Anim(root).SetEnabled(true);
    Frames(6);
    // Six frames from a fresh start give 6; going on from the frozen point would give 21.
    EXPECT_NEAR(root.localPosition.x, 6, 1e-3f);

    // Names a default state but is told not to play it on activation, so even the key at time 0 is
    // not written.
    Object& quiet = Load(Scene(OneState(R"({"property": "position.x", "keys": [[0, 5]]})"),
                               R"("defaultState": "s", "playOnEnable": false)"));
    Frames(5);
    EXPECT_EQ(Anim(quiet).CurrentState(), "");
    EXPECT_EQ(quiet.localPosition.x, 0);
}

TEST_F(AnimationTest, CopiesAnimateThemselvesNotTheirOriginal) {
    int errors = 0;
    auto templ = SceneLoader::ParseTemplate(Json::parse(R"({"name": "Panel", "components": [
        {"type": "Animation", "defaultState": "in", "states": [{"name": "in", "length": 1,
          "tracks": [{"path": "Child", "property": "position.x", "keys": [[0, 0], [1, 100]]}],
          "events": [{"time": 0.5, "op": "Pick", "target": "Child", "arg": {"object": "Child"}}]}]}],
      "children": [{"name": "Child", "components": [{"type": "AnimProbe"}]}]})"),
                                            "UI/test.json", engine.resources, &errors);
    ASSERT_TRUE(templ);
    EXPECT_EQ(errors, 0);
    Object* a = engine.Instantiate(*templ);
    Frames(15);
    // Made 15 frames after the first copy, so the two run a quarter of a second apart and a shared
    // clock or shared targets would show.
    Object* b = engine.Instantiate(*templ);
    Frames(15);
    // After 30 and 15 frames the copies stand at 50 and 25, while the template's child has not
    // moved.
    EXPECT_NEAR(Child(*a).localPosition.x, 50, 1e-3f);
    EXPECT_NEAR(Child(*b).localPosition.x, 25, 1e-3f);
    EXPECT_EQ(Child(*templ).localPosition.x, 0);
    // The object argument points into each copy.
    EXPECT_EQ(ProbeOf(Child(*a)).picked, &Child(*a));
    // The event at 0.5 s has come for the first copy only; the second reaches it in the 15 frames
    // below.
    EXPECT_EQ(ProbeOf(Child(*b)).picked, nullptr);
    EXPECT_EQ(ProbeOf(Child(*templ)).picked, nullptr);
    Frames(15);
    EXPECT_EQ(ProbeOf(Child(*b)).picked, &Child(*b));

    // A copy of a playing object starts afresh and records its own initial values.
    Object* c = engine.Instantiate(*a);
    EXPECT_NEAR(Child(*c).localPosition.x, 75, 1e-3f);
    Frames(6);
    Anim(*c).ResetToInitial();
    // The copy's own animation had moved the child to about 10 in six frames. The reset brings
    // back 75, and the original, now at 51 frames, goes on to 85 undisturbed.
    EXPECT_NEAR(Child(*c).localPosition.x, 75, 1e-3f);
    EXPECT_NEAR(Child(*a).localPosition.x, 85, 1e-3f);
}

} // namespace
} // namespace kap
