// The audio work that happens on the main thread while the reader waits: saving a recorder
// take (10 s, 44100 Hz mono) as WAV (the encode alone, and the whole write with its fsync) and
// loading it back for playback. Also how long fxsynth needs for the longest build-time recipe,
// the 24-second music loop.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "FxRecipe.h"
#include "FxSynth.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/WavWriter.h"

namespace {

namespace fs = std::filesystem;

std::shared_ptr<kap::AudioClip> Take() {
    auto clip = kap::AudioClip::Create("Microphone", 441000, 1, 44100);
    std::vector<float> s(441000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.0627));
    clip->SetData(s, 0);
    return clip;
}

fs::path BenchFile(const char* name) {
    const char* base = std::getenv("KAPITEL_BENCH_DIR");
    fs::path dir = fs::path(base && *base ? base : fs::temp_directory_path().string()) /
                   ("kapitel-audio-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir / name;
}

void BM_EncodeTake(benchmark::State& state) {
    auto clip = Take();
    for (auto _ : state)
        benchmark::DoNotOptimize(kap::EncodeWav16(*clip));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 882044);
}
BENCHMARK(BM_EncodeTake)->Unit(benchmark::kMillisecond);

void BM_WriteTake(benchmark::State& state) {
    auto clip = Take();
    fs::path path = BenchFile("space.wav");
    for (auto _ : state)
        benchmark::DoNotOptimize(kap::WriteWav(*clip, path));
    fs::remove_all(path.parent_path());
}
BENCHMARK(BM_WriteTake)->Unit(benchmark::kMillisecond);

void BM_LoadTake(benchmark::State& state) {
    fs::path path = BenchFile("baum.wav");
    kap::WriteWav(*Take(), path);
    for (auto _ : state)
        benchmark::DoNotOptimize(kap::LoadClip(path));
    fs::remove_all(path.parent_path());
}
BENCHMARK(BM_LoadTake)->Unit(benchmark::kMillisecond);

void BM_RenderMusicLoop(benchmark::State& state) {
    std::ifstream in(fs::path(KAPITEL_CONTENT_DIR) / "fx" / "music_loop.fx.json");
    std::stringstream text;
    text << in.rdbuf();
    kap::FxRecipe recipe = kap::ParseFxRecipe(text.str());
    for (auto _ : state)
        benchmark::DoNotOptimize(kap::RenderFx(recipe));
}
BENCHMARK(BM_RenderMusicLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
