// Engine costs: many live timed sequences, and lookup by name in a large screen.
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"

#include <benchmark/benchmark.h>

namespace kap {
namespace {

class Waiter : public Behaviour {
public:
    int resumes = 0;
    Sequence Loop(float period) {
        for (;;) {
            co_await Wait(period);
            ++resumes;
        }
    }
    static void Describe(ClassInfo<Waiter>&) {}
};

// 2,000 live sequences, each waiting 0.1 to 1 s and resuming: the engine's cost per frame.
void BM_Sequences2000(benchmark::State& state) {
    ClassRegistry::Instance().RegisterOnce<Waiter>("BenchWaiter");
    Engine engine;
    Object& root = engine.CreateRoot("Root");
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 2000; ++i) {
        auto& w = root.CreateChild("W" + std::to_string(i)).AddComponent<Waiter>();
        w.StartSequence(w.Loop(0.1f + 0.9f * static_cast<float>(i % 100) / 100.0f));
        waiters.push_back(&w);
    }
    for (auto _ : state)
        engine.Step(1.0f / 60);
    long total = 0;
    for (auto* w : waiters)
        total += w->resumes;
    state.counters["live"] = static_cast<double>(engine.Tasks().LiveSequences());
    state.counters["resumes/frame"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Sequences2000)->Unit(benchmark::kMicrosecond);

// The same screen without sequences: what a frame costs anyway.
void BM_Frame2000ObjectsIdle(benchmark::State& state) {
    Engine engine;
    Object& root = engine.CreateRoot("Root");
    for (int i = 0; i < 2000; ++i)
        root.CreateChild("W" + std::to_string(i)).AddComponent<Waiter>();
    for (auto _ : state)
        engine.Step(1.0f / 60);
}
BENCHMARK(BM_Frame2000ObjectsIdle)->Unit(benchmark::kMicrosecond);

// Find by name in a screen of 5,000 objects (a tree 5 levels deep), for a name near the end.
void BM_Find5000(benchmark::State& state) {
    Engine engine;
    int made = 0;
    std::function<void(Object&, int)> grow = [&](Object& parent, int depth) {
        for (int i = 0; i < 7 && made < 5000; ++i) {
            Object& c = parent.CreateChild("Obj" + std::to_string(made++));
            if (depth < 4)
                grow(c, depth + 1);
        }
    };
    Object& root = engine.CreateRoot("Root");
    while (made < 5000)
        grow(root, 0);
    std::string target = "Obj" + std::to_string(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Find(target));
    state.counters["objects"] = made;
}
BENCHMARK(BM_Find5000)->Arg(10)->Arg(2500)->Arg(4999)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kap

BENCHMARK_MAIN();
