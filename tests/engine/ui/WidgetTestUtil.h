/*
 * Gives each widget test a fresh engine with one canvas and turns pointer gestures, typing and
 * keys into input followed by engine steps. Most helpers step a frame themselves, so a test can
 * check the outcome as soon as they return. Calls made by operation name can be aimed at a probe,
 * whose methods write to one shared log that is emptied before each test.
 */
#pragma once
// A canvas, pointer gestures and a call probe for the widget tests.

#include "engine/EngineSetup.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kap::test {

// Records the by-name calls it receives, in order, across all probes.
inline std::vector<std::string>& ProbeLog() {
    // Inline function with a local static, so all source files that include this header share one
    // log.
    static std::vector<std::string> log;
    return log;
}

class CallProbe : public Behaviour {
public:
    void TakeFloat(float v) { ProbeLog().push_back("float " + std::to_string(v)); }
    void TakeText(std::string s) { ProbeLog().push_back("text " + s); }
    void Ping() { ProbeLog().push_back("ping"); }
    static void Describe(ClassInfo<CallProbe>& c) {
        c.op("TakeFloat", &CallProbe::TakeFloat).op("TakeText", &CallProbe::TakeText).op("Ping", &CallProbe::Ping);
    }
};

inline Call MakeCall(Object& target, std::string op, Arg arg = {}) {
    Call c;
    c.target = Ref<Object>(&target);
    c.op = std::move(op);
    c.arg = std::move(arg);
    c.origin = {"test", "$"};
    return c;
}

class WidgetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterEngineClasses();
        // Runs once per test suite, so the registration has to bear being repeated within one
        // program.
        ClassRegistry::Instance().RegisterOnce<CallProbe>("CallProbe");
    }
    void SetUp() override {
        ProbeLog().clear();
        canvas = &engine.CreateRoot("Canvas");
        canvas->RectTransform().sizeDelta = {750, 1334};
    }

    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.Step(1.0f / 60);
    }

    // A child rectangle centred on its anchor point, offset by position.
    Object& MakeRect(Object& parent, std::string name, Vec2 size, Vec2 position = {}) {
        Object& o = parent.CreateChild(std::move(name));
        o.RectTransform().sizeDelta = size;
        o.localPosition = {position.x, position.y, 0};
        return o;
    }

    void Press(Vec2 p) {
        engine.input.PointerDown(p);
        Frame();
    }
    void MoveTo(Vec2 p) {
        engine.input.PointerMove(p);
        Frame();
    }
    void Release(Vec2 p) {
        engine.input.PointerUp(p);
        Frame();
    }
    void Tap(Vec2 p) {
        // Down and up arrive before the same step, so the widget gets the whole tap in one frame.
        engine.input.PointerDown(p);
        engine.input.PointerUp(p);
        Frame();
    }
    // Press, move in even steps (one frame each), release.
    void Drag(Vec2 from, Vec2 to, int steps = 10) {
        Press(from);
        // Starts at 1 because Press has already covered the starting point; the last step lands
        // exactly on the target.
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            MoveTo({Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)});
        }
        Release(to);
    }
    void Type(const std::string& utf8) {
        engine.input.Text(utf8);
        Frame();
    }
    void Key(const std::string& name) {
        engine.input.Key(name);
        Frame();
    }

    Engine engine;
    // Must stay below engine, which has to exist before this reference is taken.
    UiInput& input = engine.Get<UiInput>();
    Object* canvas = nullptr;
};

} // namespace kap::test
