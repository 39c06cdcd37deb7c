// The authoring tools on the shipped story. Goals: kapitel lint of all shipped content in under
// 200 ms (the "Goal" rows report the measured time as a share of it); kapitel explore of the
// whole shipped story in under 60 s, with the states and paths it walked as counters.
#include "app/App.h"
#include "authoring/Explorer.h"
#include "authoring/Lint.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

using namespace kap;
using namespace kap::authoring;

// A fresh Content each time: the scripts and templates are read from the disk as a lint run does.
void BM_LintShippedContent(benchmark::State& state) {
    RegisterGameClasses();
    int scripts = 0, findings = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Content content({});
        const std::vector<std::string> names = content.DefaultScripts();
        LintReport report = LintScripts(content, names);
        scripts = static_cast<int>(names.size());
        findings = static_cast<int>(report.diagnostics.size());
        benchmark::DoNotOptimize(report);
    }
    state.counters["scripts"] = scripts;
    state.counters["findings"] = findings;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["ratio_to_goal"] = seconds / static_cast<double>(state.iterations()) / 0.2;
}
BENCHMARK(BM_LintShippedContent)->Unit(benchmark::kMillisecond);

// The whole story on every core, frames of a tenth of a second. Argument: the merging's horizon
// (0: none, the complete walk; 1 to 3: what the next scripts test). One run each: the complete
// walk takes minutes.
void BM_ExploreShippedStory(benchmark::State& state) {
    RegisterGameClasses();
    ExploreOptions o;
    o.horizon = static_cast<int>(state.range(0));
    o.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    o.frameSeconds = 0.1f;
    ExploreReport report;
    for (auto _ : state)
        report = Explore(o);
    int lines = 0, reached = 0;
    for (const ScriptCoverage& c : report.coverage) {
        lines += c.lines;
        reached += c.reached;
    }
    int endings = 0;
    for (const ExploreFinding& f : report.findings)
        endings += f.kind == ExploreFinding::Kind::Finished ? 1 : 0;
    state.counters["states"] = report.states;
    state.counters["paths"] = report.paths;
    state.counters["lines"] = lines;
    state.counters["reached"] = reached;
    state.counters["endings"] = endings;
    state.counters["faults"] = report.Faults();
    state.counters["jobs"] = o.jobs;
    state.counters["ratio_to_goal"] = report.seconds / 60.0;
}
BENCHMARK(BM_ExploreShippedStory)->Arg(1)->Arg(2)->Arg(3)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
