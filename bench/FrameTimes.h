#pragma once
// Frames of a running screen, each timed in two parts: the engine's step and the drawing.

#include "app/App.h"
#include "app/SdlRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace kap::bench {

class FrameTimes {
public:
    void Frame(App& app, SdlRenderer& renderer, float seconds) {
        auto t0 = std::chrono::steady_clock::now();
        app.Step(seconds);
        auto t1 = std::chrono::steady_clock::now();
        renderer.DrawFrame(app.GetEngine());
        auto t2 = std::chrono::steady_clock::now();
        step_ += std::chrono::duration<double>(t1 - t0).count();
        draw_ += std::chrono::duration<double>(t2 - t1).count();
    }
    // The counters "step ms" and "draw ms": the mean of a frame.
    void Report(benchmark::State& state) const {
        state.counters["step ms"] = benchmark::Counter(step_ * 1000, benchmark::Counter::kAvgIterations);
        state.counters["draw ms"] = benchmark::Counter(draw_ * 1000, benchmark::Counter::kAvgIterations);
    }

private:
    double step_ = 0, draw_ = 0;
};

} // namespace kap::bench
