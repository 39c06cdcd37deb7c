// Text under the story column's load: 300 rich-text labels of a few lines each (colours, sizes,
// bold and italic), laid out and rasterised once per frame at the default window's scale, with
// the text caches on and off. Only the text module's share of a frame is measured; drawing the
// bitmaps is not part of it.
//
// Prints the usual benchmark table and then the ratio the goal is stated in.

#include "engine/ui/TextSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace kap;

constexpr int kLabels = 300;
constexpr float kScale = 450.0f / 750.0f;  // default window width over the canvas width

struct Label {
    std::string text;
    TextSettings settings;
};

std::vector<Label> StoryColumn() {
    static const char* const kSentences[] = {
        "Du sitzt vor einem leeren Blatt und denkst an dein erstes Spiel.",
        "Die <color=#ffcc00ff>Idee</color> ist noch klein, aber sie wächst mit jedem Gedanken.",
        "<i>Was wäre, wenn der Mond zurückschießt?</i>",
        "Ein Baum, der wächst, während du schläfst: <b>geduldig</b> und <b>grün</b>.",
        "Größe, Gewicht und Geschwindigkeit wollen gut überlegt sein.",
        "<size=44>Kapitel</size> beginnen mit einem tiefen Atemzug.",
        "Die <color=#00000000>versteckte</color> Taste liegt direkt unter dem Wort.",
        "Du tippst deinen Namen ein und lächelst.<br>Niemand sieht zu.",
    };
    static const char* const kFonts[] = {"DejaVuSans", "DejaVuSerif", "DejaVuSansCondensed"};
    static const Color32 kColors[] = {{255, 255, 255, 255}, {40, 40, 40, 255}, {255, 240, 200, 255}};
    std::vector<Label> labels;
    for (int k = 0; k < kLabels; ++k) {
        Label label;
        const int sentences = 2 + k % 3;
        for (int s = 0; s < sentences; ++s) {
            if (s) label.text += ' ';
            label.text += kSentences[(k * 3 + s) % std::size(kSentences)];
        }
        label.text += " (" + std::to_string(k) + ")";
        label.settings.font = kFonts[k % std::size(kFonts)];
        label.settings.size = 30 + (k % 4) * 2;
        label.settings.color = kColors[k % std::size(kColors)];
        label.settings.width = 650;
        label.settings.lineSpacing = 1.1f;
        label.settings.horizontalAlign = k % 5 == 0 ? HorizontalAlign::Center : HorizontalAlign::Left;
        labels.push_back(std::move(label));
    }
    return labels;
}

size_t DrawColumn(TextSystem& text, const std::vector<Label>& labels) {
    size_t bytes = 0;
    for (const Label& label : labels) {
        const auto bitmap = text.Render(label.text, label.settings, kScale);
        bytes += bitmap->Bytes();
        benchmark::DoNotOptimize(bitmap.get());
    }
    return bytes;
}

std::map<std::string, double>& MeanNanosPerFrame() {
    static std::map<std::string, double> results;
    return results;
}

void Record(benchmark::State& state, const char* name, double seconds) {
    if (state.iterations() > 0) MeanNanosPerFrame()[name] = seconds * 1e9 / double(state.iterations());
}

// Every label unchanged since the last frame: the normal state of the column.
void BM_ColumnFrameCachesOn(benchmark::State& state) {
    TextSystem text(FontLibrary::Shared());
    const auto labels = StoryColumn();
    DrawColumn(text, labels);  // the first frame fills the caches
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DrawColumn(text, labels));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["bitmapMiB"] = double(text.CachedBitmapBytes()) / (1 << 20);
    Record(state, "on", seconds);
}

// Everything laid out and rasterised anew each frame, glyph masks included.
void BM_ColumnFrameCachesOff(benchmark::State& state) {
    TextSystem text(FontLibrary::Shared());
    text.SetCaching(TextCaching::Off);
    const auto labels = StoryColumn();
    DrawColumn(text, labels);
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DrawColumn(text, labels));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Record(state, "off", seconds);
}

// Layouts and bitmaps made anew each frame, but from cached glyph masks: what a frame costs in
// which every label's text changed.
void BM_ColumnFrameAllTextChanged(benchmark::State& state) {
    TextSystem text(FontLibrary::Shared());
    const auto labels = StoryColumn();
    DrawColumn(text, labels);
    double seconds = 0;
    for (auto _ : state) {
        text.Clear();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DrawColumn(text, labels));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["fontsOpened"] = double(FontLibrary::Shared().FontsOpened());
    Record(state, "changed", seconds);
}

// The usual busy frame: one label changes (a colour fade steps its hex digits), the rest stand
// still. The frame number goes into the text too, so that no step is ever found in the cache.
void BM_ColumnFrameOneChanging(benchmark::State& state) {
    TextSystem text(FontLibrary::Shared());
    auto labels = StoryColumn();
    DrawColumn(text, labels);
    const std::string base = labels[42].text;
    static const char kHex[] = "0123456789abcdef";
    int step = 0;
    double seconds = 0;
    for (auto _ : state) {
        const char d = kHex[step++ % 16];
        labels[42].text = std::string("<color=#") + d + d + d + d + d + d + "ff>" + base + "</color>" + std::to_string(step);
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DrawColumn(text, labels));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Record(state, "changing", seconds);
}

// Layout queries alone (what the headless driver pays), caches off.
void BM_ColumnLayoutOnly(benchmark::State& state) {
    TextSystem text(FontLibrary::Shared());
    text.SetCaching(TextCaching::Off);
    const auto labels = StoryColumn();
    for (auto _ : state)
        for (const Label& label : labels) benchmark::DoNotOptimize(text.Layout(label.text, label.settings).get());
}

BENCHMARK(BM_ColumnFrameCachesOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColumnFrameCachesOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColumnFrameAllTextChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColumnFrameOneChanging)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColumnLayoutOnly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    auto& r = MeanNanosPerFrame();
    if (r.count("on") && r.count("off") && r["on"] > 0) {
        std::printf("\n%d labels per frame at scale %.2f\n", kLabels, kScale);
        std::printf("caches on : %10.1f us per frame\n", r["on"] / 1e3);
        std::printf("caches off: %10.1f us per frame\n", r["off"] / 1e3);
        if (r.count("changed")) std::printf("all text changed (glyphs cached): %10.1f us per frame\n", r["changed"] / 1e3);
        if (r.count("changing")) std::printf("one label changed: %10.1f us per frame\n", r["changing"] / 1e3);
        std::printf("ratio off / on: %.1fx (goal: at least 10x)\n", r["off"] / r["on"]);
    }
    return 0;
}
