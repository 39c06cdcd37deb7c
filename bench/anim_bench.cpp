// The animation phase of one frame: a screen of N animated elements, each fading a child label
// and sliding itself on a looping state with one event per pass, against the same frame with
// the animations switched off (the cost of the rest of the frame).

#include "engine/anim/AnimClasses.h"
#include "engine/anim/Animation.h"
#include "engine/content/SceneLoader.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kap;

class Label : public Behaviour {
public:
    Color color;
    int pings = 0;
    Color* AnimatedColor() override { return &color; }
    void Ping() { ++pings; }
    static void Describe(ClassInfo<Label>& c) { c.op("Ping", &Label::Ping); }
};

std::string Screen(int count) {
    std::string objects;
    for (int i = 0; i < count; ++i) {
        if (i)
            objects += ",";
        objects += R"({"name": "E)" + std::to_string(i) + R"(", "components": [{"type": "BenchLabel"},
          {"type": "Animation", "defaultState": "pulse", "states": [{"name": "pulse", "length": 0.5, "loop": true,
            "tracks": [{"path": "Label", "property": "alpha", "keys": [[0, 0], [0.25, 1], [0.5, 0]]},
                       {"property": "position", "keys": [[0, [0, 0]], [0.5, [10, 20]]]},
                       {"property": "scale", "interpolation": "step", "keys": [[0, 1], [0.25, 1.1]]}],
            "events": [{"time": 0.25, "op": "Ping"}]}]}],
          "children": [{"name": "Label", "components": [{"type": "BenchLabel"}]}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

void Frame(benchmark::State& state, bool animated) {
    RegisterAnimClasses();
    ClassRegistry::Instance().RegisterOnce<Label>("BenchLabel");
    Engine engine;
    int count = static_cast<int>(state.range(0));
    auto result = SceneLoader::ParseScene(Json::parse(Screen(count)), "bench.json", engine.resources);
    for (auto& root : result.roots) {
        Object& o = engine.AddRoot(std::move(root));
        if (!animated)
            o.GetComponent<Animation>()->SetEnabled(false);
    }
    for (auto _ : state)
        engine.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
}

void AnimatedFrame(benchmark::State& state) { Frame(state, true); }
void StillFrame(benchmark::State& state) { Frame(state, false); }

} // namespace

BENCHMARK(AnimatedFrame)->Arg(100)->Arg(1000);
BENCHMARK(StillFrame)->Arg(100)->Arg(1000);
BENCHMARK_MAIN();
