/*
 * Pins down when the engine calls the hooks of behaviours and how objects are found, copied, moved
 * and destroyed. Recorder writes each hook into one global list, and tests alternate between an
 * action, perhaps a Frame, and Take, which returns the events since the last Take and empties the
 * list. The comparisons are exact, so an extra or misplaced hook fails as surely as a missing one.
 * The final test leaves hooks aside and checks the arithmetic of rectangles and positions.
 */
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kap {
namespace {

// Global because recorders are created by the engine, also as copies, and have no other way to
// reach the test.
std::vector<std::string> gEvents;

// Records every hook with its object's name.
class Recorder : public Behaviour {
public:
    // The only field named in Describe; the template test uses it to see that a copy takes over
    // field values.
    std::string label;
    bool deactivateSelfInAwake = false;
    void Awake() override {
        Log("Awake");
        // The event is logged first, so the list shows that Awake ran even when it switches its
        // own object off.
        if (deactivateSelfInAwake)
            GetObject().SetActive(false);
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Log(const char* hook) { gEvents.push_back(GetObject().name + "." + hook); }
    static void Describe(ClassInfo<Recorder>& c) { c.field("label", &Recorder::label); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // Registered once for the suite, while the engine below is new for each test.
    static void SetUpTestSuite() { ClassRegistry::Instance().RegisterOnce<Recorder>("LifecycleRecorder"); }
    void SetUp() override { gEvents.clear(); }
    void Frame() { engine.Step(1.0f / 60); }
    // Hands out the list and leaves an empty one, so each expectation covers just what happened
    // since the previous call.
    std::vector<std::string> Take() { return std::exchange(gEvents, {}); }
    Engine engine;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInOrderAcrossFrames) {
    Object& a = engine.CreateRoot("A");
    a.AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent, because the object is already active. Start
    // waits for the next frame, where it comes right before the first Update.
    EXPECT_EQ(Take(), (Events{"A.Awake", "A.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Events{"A.Start", "A.Update"}));
    Frame();
    EXPECT_EQ(Take(), (Events{"A.Update"}));
    a.SetActive(false);
    Frame();
    EXPECT_EQ(Take(), (Events{"A.OnDisable"}));
    engine.Destroy(&a);
    Frame();
    // No second OnDisable appears, because the object was already disabled when it was destroyed.
    EXPECT_EQ(Take(), (Events{"A.OnDestroy"}));
    EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectRunsNothingUntilActivated) {
    Object& a = engine.CreateRoot("A");
    a.SetActive(false);
    a.AddComponent<Recorder>();
    Object& child = a.CreateChild("Child");
    child.AddComponent<Recorder>();
    Frame();
    Frame();
    EXPECT_TRUE(Take().empty());
    a.SetActive(true);
    // Activation finishes an object's own Awake and OnEnable before it goes on to its children.
    // The frame after it works in passes instead: Start for both objects, then Update for both.
    EXPECT_EQ(Take(), (Events{"A.Awake", "A.OnEnable", "Child.Awake", "Child.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Events{"A.Start", "Child.Start", "A.Update", "Child.Update"}));
    // Re-activation calls OnEnable again but never Awake or Start.
    a.SetActive(false);
    a.SetActive(true);
    Frame();
    EXPECT_EQ(Take(), (Events{"A.OnDisable", "Child.OnDisable", "A.OnEnable", "Child.OnEnable", "A.Update",
                              "Child.Update"}));
}

TEST_F(LifecycleTest, CopyOfInactiveTemplateStaysInactiveUntilActivated) {
    // The template is built outside the engine and belongs to no scene, so its recorders stay
    // silent although the copy's recorders run.
    auto templ = std::make_unique<Object>("Bubble");
    templ->SetActive(false);
    templ->AddComponent<Recorder>().label = "from template";
    templ->CreateChild("Label").AddComponent<Recorder>();

    Object& column = engine.CreateRoot("Column");
    Object* copy = engine.Instantiate(*templ, &column);
    ASSERT_NE(copy, nullptr);
    // Only the root of the copy gets the suffix; its child is still called "Label" in the events
    // below.
    EXPECT_EQ(copy->name, "Bubble(Clone)");
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_EQ(copy->GetComponent<Recorder>()->label, "from template");
    // The copy must own its components; a shared one would let changes to a copy leak into the
    // template.
    EXPECT_NE(copy->GetComponent<Recorder>(), templ->GetComponent<Recorder>());
    Frame();
    EXPECT_TRUE(Take().empty());
    copy->SetActive(true);
    EXPECT_EQ(Take(), (Events{"Bubble(Clone).Awake", "Bubble(Clone).OnEnable", "Label.Awake", "Label.OnEnable"}));
    // The template itself never ran anything.
    EXPECT_FALSE(templ->ActiveInHierarchy());
}

TEST_F(LifecycleTest, CopyOfActiveTemplateAwakesAtOnce) {
    Object templ("Arrow");
    templ.AddComponent<Recorder>();
    engine.Instantiate(templ);
    EXPECT_EQ(Take(), (Events{"Arrow(Clone).Awake", "Arrow(Clone).OnEnable"}));
}

TEST_F(LifecycleTest, AwakeThatDeactivatesItsObjectStopsThere) {
    Object& a = engine.CreateRoot("A");
    a.SetActive(false);
    // The object has to be inactive here. Otherwise Awake would run inside AddComponent, before
    // the flag is set.
    a.AddComponent<Recorder>().deactivateSelfInAwake = true;
    a.CreateChild("Child").AddComponent<Recorder>();
    a.SetActive(true);
    // Once Awake has switched the object off, its OnEnable and the hooks of its child are skipped,
    // and the next frame does not make up for them.
    EXPECT_EQ(Take(), (Events{"A.Awake"}));
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyAfterDelayAndDestroyOfParent) {
    Object& a = engine.CreateRoot("A");
    a.AddComponent<Recorder>();
    Object& child = a.CreateChild("Child");
    child.AddComponent<Recorder>();
    Frame();
    Take();
    // A weak handle: it turns empty when the child is destroyed, whereas the plain reference child
    // must not be used after that.
    Ref<Object> childRef(&child);
    engine.Destroy(&a, 0.5f);
    // At 1/60 s a frame, 29 frames make about 0.483 s, just short of the delay, so the object must
    // still be there.
    for (int i = 0; i < 29; ++i)
        Frame();
    EXPECT_NE(engine.Find("A"), nullptr);
    Take();
    Frame();  // 30 frames = 0.5 s
    // The last frame still updates both objects before removing them. OnDisable runs for the whole
    // tree first, then OnDestroy, each with the parent before the child.
    EXPECT_EQ(Take(), (Events{"A.Update", "Child.Update", "A.OnDisable", "Child.OnDisable", "A.OnDestroy",
                              "Child.OnDestroy"}));
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(LifecycleTest, LookupByNameTagAndChildren) {
    Object& kept = engine.CreateRoot("GameSystem");
    engine.DontDestroyOnLoad(kept);
    Object& screen = engine.CreateRoot("Canvas");
    screen.tag = "MainCanvas";
    Object& knoepfe = screen.CreateChild("Knoepfe");
    Object& zufall = knoepfe.CreateChild("Zufall");
    zufall.SetActive(false);
    zufall.AddComponent<Recorder>();
    screen.CreateChild("GameSystem");  // a second one in the screen: the kept one wins

    EXPECT_EQ(engine.Find("GameSystem"), &kept);
    EXPECT_EQ(engine.FindWithTag("MainCanvas"), &screen);
    // Find skips inactive objects, while FindChild includes them unless told otherwise.
    EXPECT_EQ(engine.Find("Zufall"), nullptr);  // inactive
    EXPECT_EQ(knoepfe.FindChild("Zufall"), &zufall);
    EXPECT_EQ(knoepfe.FindChild("Zufall", IncludeInactive::No), nullptr);
    EXPECT_EQ(screen.FindPath("Knoepfe/Zufall"), &zufall);
    // The default is the other way round from FindChild: inactive children are left out unless
    // asked for.
    EXPECT_EQ(screen.GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(screen.GetComponentInChildren<Recorder>(IncludeInactive::Yes), nullptr);
    EXPECT_EQ(zufall.Path(), "Canvas/Knoepfe/Zufall");
}

TEST_F(LifecycleTest, KeptObjectsSurviveScreenChange) {
    Object& kept = engine.CreateRoot("Music");
    kept.AddComponent<Recorder>();
    engine.DontDestroyOnLoad(kept);
    Object& local = engine.CreateRoot("Local");
    local.AddComponent<Recorder>();
    Take();
    engine.NewEmptyScene("Next");
    // The change of scene destroys local objects at once, without waiting for a frame. The kept
    // object gets no event at all.
    EXPECT_EQ(Take(), (Events{"Local.OnDisable", "Local.OnDestroy"}));
    EXPECT_EQ(engine.Find("Music"), &kept);
    EXPECT_EQ(engine.ActiveSceneName(), "Next");
}

TEST_F(LifecycleTest, ReparentingUnderInactiveParentDisables) {
    Object& a = engine.CreateRoot("A");
    Object& hidden = engine.CreateRoot("Hidden");
    hidden.SetActive(false);
    Object& child = a.CreateChild("Child");
    child.AddComponent<Recorder>();
    Take();
    // The child's own active flag does not change; it is disabled through its new parent. Moving
    // it out again brings OnEnable alone, since Awake has already run.
    child.SetParent(&hidden);
    EXPECT_EQ(Take(), (Events{"Child.OnDisable"}));
    EXPECT_FALSE(child.ActiveInHierarchy());
    // A null parent makes the object a root of the scene, where Find can see it.
    child.SetParent(nullptr);
    EXPECT_EQ(Take(), (Events{"Child.OnEnable"}));
    EXPECT_EQ(child.Parent(), nullptr);
    EXPECT_EQ(engine.Find("Child"), &child);
}

TEST(TransformTest, AnchoredRectanglesAndWorldPositions) {
    Engine engine;
    Object& canvas = engine.CreateRoot("Canvas");
    canvas.RectTransform().sizeDelta = {750, 1334};
    Object& top = canvas.CreateChild("TopBar");
    auto& r = top.RectTransform();
    // Anchored to the full top edge: the width is 750 * (1 - 0) + 0 = 750 and the height is 0 +
    // 100 = 100.
    r.anchorMin = {0, 1};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 1};
    r.sizeDelta = {0, 100};
    EXPECT_FLOAT_EQ(top.RectSize().x, 750);
    EXPECT_FLOAT_EQ(top.RectSize().y, 100);
    // The canvas is centred on the origin, so its top edge is at 1334 / 2 = 667. The pivot lies on
    // the bar's own top edge, which puts the lower edge at 667 - 100 = 567.
    EXPECT_FLOAT_EQ(top.WorldPosition().y, 667);
    Rect wr = top.WorldRect();
    EXPECT_FLOAT_EQ(wr.y, 567);
    EXPECT_FLOAT_EQ(wr.w, 750);

    Object& spin = canvas.CreateChild("Spin");
    spin.localPosition = {10, 0, 0};
    spin.localEulerAngles = {0, 0, 90};
    Object& tip = spin.CreateChild("Tip");
    tip.localPosition = {5, 0, 0};
    EXPECT_NEAR(tip.WorldPosition().x, 10, 1e-4);
    // The parent's quarter turn carries the local offset (5, 0) to (0, 5); adding the parent's
    // position (10, 0) gives (10, 5).
    EXPECT_NEAR(tip.WorldPosition().y, 5, 1e-4);
    // Setting a world position has to undo the parent's move and turn: (0, 0) becomes (-10, 0)
    // relative to the parent, and turned back by 90 degrees a local position of (0, 10).
    tip.SetWorldPosition({0, 0, 0});
    EXPECT_NEAR(tip.WorldPosition().x, 0, 1e-4);
    EXPECT_NEAR(tip.WorldPosition().y, 0, 1e-4);
}

} // namespace
} // namespace kap
