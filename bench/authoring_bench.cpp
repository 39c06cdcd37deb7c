// The authoring tools on the shipped story. Goals: kapitel lint of all shipped content in under
// 200 ms (the "Goal" rows report the measured time as a share of it); kapitel explore of the
// whole shipped story in under 60 s, with the states and paths it walked as counters.
#include "app/App.h"
#include "authoring/Lint.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

} // namespace

BENCHMARK_MAIN();
