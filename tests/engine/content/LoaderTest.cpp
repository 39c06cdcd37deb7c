/*
 * Feeds JSON text and content files to the scene loader, then checks the objects built, the errors
 * counted and the messages logged. The component classes below exist for these tests: they
 * register their fields and operations by name, and the JSON refers to those names. Parsed roots
 * belong to the load result until AddAll hands them to the engine, so a test has to call it before
 * looking objects up with Find. Tests that load by name write files to a temporary folder first
 * and make it the content folder.
 */
#include "engine/content/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kap {
namespace {

// Has a field of each kind that the first test sets from JSON, and operations that note how they
// were called. Only members named in Describe can be reached from content; `got` is left out of
// it, so it holds nothing but what the operations wrote.
class Panel : public Behaviour {
public:
    int count = 0;
    std::int64_t age = 0;
    float speed = 0;
    double precise = 0;
    bool flag = false;
    std::string title;
    Color tint;
    Vec2 size;
    Vec3 offset;
    std::vector<std::string> words;
    std::vector<int> numbers;
    Ref<Object> partner;
    // Content gives the path of an object here, as for `partner`, but the reference ends up at the
    // Panel component on that object.
    Ref<Panel> otherPanel;
    std::vector<Call> onTap;

    // One entry for each call, in call order and with the argument as it arrived, so a test can
    // check both the conversion and the sequence.
    std::vector<std::string> got;
    void Plain() { got.push_back("Plain"); }
    void TakeInt(int v) { got.push_back("int " + std::to_string(v)); }
    void TakeFloat(float v) { got.push_back("float " + std::to_string(v)); }
    void TakeText(std::string v) { got.push_back("text " + v); }
    void TakeBool(bool v) { got.push_back(v ? "bool true" : "bool false"); }
    // A null object is noted as "none" rather than dereferenced.
    void TakeObject(Object* o) { got.push_back("object " + (o ? o->name : std::string("none"))); }
    void Shared() { got.push_back("Panel.Shared"); }

    // Ties the names used in JSON to the members. A key that is not listed here is reported as an
    // unknown field, so a new member needs a line here before content can set it.
    static void Describe(ClassInfo<Panel>& c) {
        c.field("count", &Panel::count)
            .field("age", &Panel::age)
            .field("speed", &Panel::speed)
            .field("precise", &Panel::precise)
            .field("flag", &Panel::flag)
            .field("title", &Panel::title)
            .field("tint", &Panel::tint)
            .field("size", &Panel::size)
            .field("offset", &Panel::offset)
            .field("words", &Panel::words)
            .field("numbers", &Panel::numbers)
            .field("partner", &Panel::partner)
            .field("otherPanel", &Panel::otherPanel)
            .field("onTap", &Panel::onTap)
            .op("Plain", &Panel::Plain)
            .op("TakeInt", &Panel::TakeInt)
            .op("TakeFloat", &Panel::TakeFloat)
            .op("TakeText", &Panel::TakeText)
            .op("TakeBool", &Panel::TakeBool)
            .op("TakeObject", &Panel::TakeObject)
            .op("Shared", &Panel::Shared);
    }
};

// A second class with an operation of the same name, and a subclass that inherits.
class Other : public Behaviour {
public:
    int shared = 0;
    void Shared() { ++shared; }
    static void Describe(ClassInfo<Other>& c) { c.op("Shared", &Other::Shared); }
};

// Takes over the fields and operations of Panel through base, so content may set `count` on it
// next to its own `extra`, and a lookup for Panel finds it as well.
class FancyPanel : public Panel {
public:
    int extra = 0;
    static void Describe(ClassInfo<FancyPanel>& c) { c.base<Panel>("Panel").field("extra", &FancyPanel::extra); }
};

class LoaderTest : public ::testing::Test {
protected:
    // The registry is one instance for the whole process and outlives each test. RegisterOnce is
    // needed because RegistryTest below registers "Other" too, in whichever order the tests run,
    // and a plain second Register throws.
    static void SetUpTestSuite() {
        auto& r = ClassRegistry::Instance();
        r.RegisterOnce<Panel>("Panel");
        r.RegisterOnce<Other>("Other");
        r.RegisterOnce<FancyPanel>("FancyPanel");
    }
    // Hands the text straight to the JSON parser without SceneLoader::ParseJson, so it suits only
    // text that is valid JSON. Faults in the syntax are tested through ParseJson or through files.
    SceneLoadResult Load(const std::string& text) {
        return SceneLoader::ParseScene(Json::parse(text), "scenes/Test.json", engine.resources);
    }
    // Moves each root out of the result. Afterwards look objects up through the engine, not
    // through result.roots.
    void AddAll(SceneLoadResult& result) {
        for (auto& r : result.roots)
            engine.AddRoot(std::move(r));
    }
    // New for each test, unlike the class registry, so objects of one test are not seen by the
    // next.
    Engine engine;
};

// A refers to Canvas/B, which comes later in the same file. Such paths can be resolved only after
// all objects have been built, so this also guards the order of the loader's steps.
TEST_F(LoaderTest, EveryFieldKindIsSetFromContent) {
    auto result = Load(R"({"objects": [
      {"name": "Canvas", "rect": {"size": [750, 1334]}, "children": [
        {"name": "A", "position": [1, 2, 3], "rotation": [0, 0, 45], "scale": [2, 2, 1],
         "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [0, 80]},
         "components": [{"type": "Panel", "count": 7, "age": 6307200000, "speed": 2, "precise": 0.25, "flag": true,
           "title": "Grüße", "tint": "#ff000080", "size": [3, 4], "offset": [1, 2, 3],
           "words": ["a", "b"], "numbers": [1, 2, 3], "partner": "Canvas/B",
           "otherPanel": "Canvas/B",
           "onTap": [{"target": "Canvas/B", "op": "TakeInt", "arg": 5},
                     {"target": "Canvas/B", "op": "Panel.TakeObject", "arg": {"object": "Canvas/A"}}]}]},
        {"name": "B", "active": false, "tag": "Extra", "components": [{"type": "FancyPanel", "extra": 3, "count": 1}]}
      ]}]})");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.errors, 0);
    AddAll(result);
    Object* a = engine.Find("Canvas")->FindPath("A");
    Object* b = engine.Find("Canvas")->FindPath("B");
    ASSERT_TRUE(a && b);
    auto* p = a->GetComponent<Panel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->age, 6307200000) << "beyond 32 bits";
    EXPECT_FLOAT_EQ(p->speed, 2);
    EXPECT_DOUBLE_EQ(p->precise, 0.25);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->title, "Grüße");
    // The last two hex digits are the alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->tint.g, 0);
    EXPECT_EQ(p->size, (Vec2{3, 4}));
    EXPECT_EQ(p->offset, (Vec3{1, 2, 3}));
    EXPECT_EQ(p->words, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p->numbers.size(), 3u);
    EXPECT_EQ(p->partner.Get(), b);
    // B carries a FancyPanel, not a plain Panel, so the typed reference has to accept a subclass.
    EXPECT_EQ(p->otherPanel.Get(), b->GetComponent<Panel>());
    EXPECT_EQ(a->localEulerAngles.z, 45);
    // The anchors span the parent's full width, so the width is 750 * (1 - 0) plus the size of 0.
    EXPECT_FLOAT_EQ(a->RectSize().x, 750);
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_EQ(b->tag, "Extra");
    EXPECT_EQ(b->GetComponent<FancyPanel>()->extra, 3);
    EXPECT_EQ(b->GetComponent<FancyPanel>()->count, 1);

    // One operation is named alone and the other with its class in front; both must reach the same
    // component. The calls run in the order of the list and reach B although it is inactive.
    RunCalls(p->onTap);
    EXPECT_EQ(b->GetComponent<Panel>()->got, (std::vector<std::string>{"int 5", "object A"}));
}

// Each case puts one faulty component first in an otherwise good object. The fault must be logged
// with the file and, where the case spells it out, the JSON path down to the key or list index.
// The component after it and the child must still be there.
TEST_F(LoaderTest, MalformedContentIsReportedAndTheRestLoads) {
    struct Case {
        const char* name;
        const char* component;
        const char* message;
    };
    // List indexes in the messages count from 0, so the "x" in [1, "x"] is numbers[1]. The value
    // 1e30 is a whole number but far above the 64-bit maximum of about 9.2e18, so it is refused
    // and not cut down.
    const Case cases[] = {
        {"unknown component", R"({"type": "Nonsense"})", "$.objects[0].components[0].type: unknown component type \"Nonsense\""},
        {"unknown field", R"({"type": "Panel", "cnt": 3})", "$.objects[0].components[0].cnt: unknown field \"cnt\" of Panel"},
        {"wrong type", R"({"type": "Panel", "count": "three"})", "$.objects[0].components[0].count: expected an integer"},
        {"bad colour", R"({"type": "Panel", "tint": "#12"})", "expected a colour"},
        {"missing object", R"({"type": "Panel", "partner": "Root/Ghost"})", "no object at path \"Root/Ghost\""},
        {"integer too large", R"({"type": "Panel", "age": 1e30})", "$.objects[0].components[0].age: expected an integer"},
        {"wrong list element", R"({"type": "Panel", "numbers": [1, "x"]})", "$.objects[0].components[0].numbers[1]: expected an integer"},
        {"bad call", R"({"type": "Panel", "onTap": [{"op": 3}]})", "expected a call"},
    };
    for (auto& c : cases) {
        // A capture for each case, so a message from an earlier case cannot satisfy this one.
        LogCapture log;
        std::string text = std::string(R"({"objects": [{"name": "Root", "components": [)") + c.component +
                           R"(, {"type": "Other"}], "children": [{"name": "Kid"}]}]})";
        auto result = Load(text);
        // Faults inside the content raise `errors` but leave `ok` true: the scene is usable
        // without the faulty part.
        EXPECT_TRUE(result.ok) << c.name;
        EXPECT_GE(result.errors, 1) << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name << ": " << log.Text();
        EXPECT_TRUE(log.Contains("scenes/Test.json")) << c.name;
        ASSERT_EQ(result.roots.size(), 1u) << c.name;
        EXPECT_NE(result.roots[0]->GetComponent<Other>(), nullptr) << c.name;
        EXPECT_NE(result.roots[0]->FindPath("Kid"), nullptr) << c.name;
    }
}

TEST_F(LoaderTest, BrokenJsonFileGivesAnErrorAndNoScreen) {
    test::TempFolder temp;
    const auto& dir = temp.Path();
    std::filesystem::create_directories(dir / "scenes");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the engine reads it. A named stream would have to be closed first.
    std::ofstream(dir / "scenes" / "Broken.json") << R"({"objects": [ {"name": "A", )";
    std::ofstream(dir / "scenes" / "Good.json") << R"({"objects": [{"name": "A"}]})";
    engine.resources.SetContentFolders({dir});
    LogCapture log;
    EXPECT_FALSE(engine.LoadSceneNow("Broken"));
    EXPECT_TRUE(log.Contains("Broken.json: broken JSON")) << log.Text();
    EXPECT_FALSE(engine.LoadSceneNow("Missing"));
    EXPECT_TRUE(log.Contains("no screen \"Missing\""));
    // Two failed loads must not keep a good one from working afterwards.
    EXPECT_TRUE(engine.LoadSceneNow("Good"));
    EXPECT_NE(engine.Find("A"), nullptr);
    // A screen load by name happens at the end of the frame.
    engine.LoadScene("Good");
    // Taken after the request but before Step, so it is still the object of the old screen. After
    // Step it serves only for comparing addresses, as the screen it belonged to has been replaced.
    Object* before = engine.Find("A");
    engine.Step(1.0f / 60);
    EXPECT_NE(engine.Find("A"), nullptr);
    EXPECT_NE(engine.Find("A"), before);
}

// Paths in a template start below its own root: "Label" is the child, with no "Bubble" in front.
// After Instantiate, references within the template must lead to the matching objects in the copy,
// or all copies would act on the shared template.
TEST_F(LoaderTest, TemplatesResolvePathsInsideThemselvesAndCopiesPointIntoTheCopy) {
    test::TempFolder temp;
    const auto& dir = temp.Path();
    std::filesystem::create_directories(dir / "ui" / "weiter");
    std::ofstream(dir / "ui" / "weiter" / "Normal.json") << R"({"name": "Bubble", "active": false,
        "components": [{"type": "Panel", "partner": "Label", "onTap": [{"target": "", "op": "Plain"}]}],
        "children": [{"name": "Label", "components": [{"type": "Other"}]}]})";
    engine.resources.SetContentFolders({dir});
    EXPECT_FALSE(ResourceLoader::IsSafeName("../etc/passwd"));
    // A name that climbs out of its folder yields no template at all.
    EXPECT_EQ(engine.resources.LoadTemplate("UI/../../x"), nullptr);
    // The folder on disk is called "ui" while the name says "UI"; the lookup must still find it.
    auto templ = engine.resources.LoadTemplate("UI/weiter/Normal");
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(templ->GetComponent<Panel>()->partner.Get(), templ->FindPath("Label"));

    Object& column = engine.CreateRoot("Content");
    Object* copy = engine.Instantiate("UI/weiter/Normal", &column);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Bubble(Clone)");
    auto* panel = copy->GetComponent<Panel>();
    EXPECT_EQ(panel->partner.Get(), copy->FindPath("Label"));
    EXPECT_EQ(panel->onTap[0].target.Get(), copy);
    // Runs the copy's call and then looks at both records: one entry in the copy and none in the
    // template shows that the target was moved over with the copy.
    RunCalls(panel->onTap);
    EXPECT_EQ(panel->got.size(), 1u);
    EXPECT_TRUE(templ->GetComponent<Panel>()->got.empty());
}

// Files a hostile or careless author could write: each is a content error, never a crash.
TEST_F(LoaderTest, HostileFilesAreContentErrors) {
    // Builds a chain in which each object has exactly one child. Each level opens an object and an
    // array, so 150 levels come to 302 levels of JSON with the outer pair. That is under the limit
    // of 512 for JSON but over the limit of 100 for objects, which lets the cases test the two
    // limits apart.
    auto nested = [](int levels) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < levels; ++i)
            text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
        for (int i = 0; i < levels; ++i)
            text += "]}";
        return text + "]}";
    };
    struct Case {
        const char* name;
        std::string text;
        bool loads;       // the JSON is read and objects come out
        const char* logged;
    };
    // Where `loads` is false the text is refused as a whole; otherwise the fault is found when the
    // objects are built. 1e999 does not fit a double and stops the reading. 1e300 fits a double
    // but not a float, so only that position is refused. The byte 0xff occurs nowhere in valid
    // UTF-8.
    const Case cases[] = {
        {"objects nested 10,000 levels", nested(10000), false, "nest deeper than 512 levels"},
        {"objects nested 150 levels", nested(150), true, "objects nest deeper than 100 levels"},
        {"a number too large for a double", R"({"objects": [{"name": "A", "position": [1e999, 0]}]})", false,
         "number overflow"},
        {"a number too large for a float", R"({"objects": [{"name": "A", "position": [1e300, 0]}]})", true,
         "expected [x, y, z], got [1e+300,0]"},
        {"a float field beyond the float range", R"({"objects": [{"name": "A", "components": [{"type": "Panel", "speed": -1e39}]}]})",
         true, "expected a number (at most 3.4e38 either way)"},
        {"text that is not UTF-8", "{\"objects\": [{\"name\": \"\xff\"}]}", false, "broken JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        std::optional<Json> doc = SceneLoader::ParseJson(c.text, "scenes/Hostile.json");
        EXPECT_EQ(doc.has_value(), c.loads);
        if (doc) {
            auto result = SceneLoader::ParseScene(*doc, "scenes/Hostile.json", engine.resources);
            EXPECT_TRUE(result.ok);
            EXPECT_GE(result.errors, 1);
            ASSERT_EQ(result.roots.size(), 1u);
            // A refused position is dropped whole and leaves the default; the cases without a
            // position have 0 here anyway.
            EXPECT_EQ(result.roots[0]->localPosition.x, 0);
        }
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_TRUE(log.Contains("content error: scenes/Hostile.json")) << log.Text();
    }
    // The deepest object kept stands at the limit.
    auto doc = SceneLoader::ParseJson(nested(150), "deep.json");
    ASSERT_TRUE(doc);
    auto result = SceneLoader::ParseScene(*doc, "deep.json", engine.resources);
    int depth = 0;
    // Follows the first child down to the end of the chain, counting the root as 1. One child per
    // level makes this the full depth.
    for (const Object* o = result.roots[0].get(); o; o = o->Children().empty() ? nullptr : o->Children()[0].get())
        ++depth;
    EXPECT_EQ(depth, SceneLoader::kMaxObjectDepth);
}

// A screen file the JSON reader refuses for a reason other than its syntax leaves the screen as
// it is, as a syntax error does.
TEST_F(LoaderTest, ScreenWithANumberOutOfRangeIsNotLoaded) {
    test::TempFolder dir;
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "Huge.json") << R"({"objects": [{"name": "A", "position": [1e999, 0]}]})";
    engine.resources.SetContentFolders({dir.Path()});
    LogCapture log;
    // The file exists, so a check for the file alone would say true here; the answer has to take
    // account of whether the JSON can be read.
    EXPECT_FALSE(engine.CanLoadScene("Huge"));
    EXPECT_FALSE(engine.LoadSceneNow("Huge"));
    // The wording differs from the "broken JSON" of a syntax error, which tells an author that the
    // numbers are at fault.
    EXPECT_TRUE(log.Contains("Huge.json: unusable JSON")) << log.Text();
}

TEST(RegistryTest, RegisteringANameTwiceIsAStartupError) {
    // Makes sure the name is taken even when this test runs alone. Without this line the Register
    // below could be the first and would not throw.
    ClassRegistry::Instance().RegisterOnce<Other>("Other");
    EXPECT_THROW(ClassRegistry::Instance().Register<Other>("Other"), std::logic_error);
}

} // namespace
} // namespace kap
