// The story column's layout: a VerticalLayoutGroup with a ContentSizeFitter holding N text
// elements of one to three sentences each, 650 units wide. Measures the layout phase alone
// (LayoutRebuilder::Step) in the cases a story frame meets:
//   Unchanged   nothing changed since the last frame (most frames)
//   TextChanged one element's text changed (a fade rewriting a colour tag)
//   Forced      a full layout every frame (what the change detection saves)
//   Append      one element added and the column laid out at once (ForceRebuild), as the
//               interpreter does before scrolling to the end
//
// Prints the usual benchmark table and then the unchanged-versus-forced ratio.

#include "engine/EngineSetup.h"
#include "engine/scene/Engine.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace kap;

const char* const kSentences[] = {
    "Du sitzt vor einem leeren Blatt und denkst an dein erstes Spiel.",
    "Die <color=#ffcc00ff>Idee</color> ist noch klein, aber sie wächst mit jedem Gedanken.",
    "<i>Was wäre, wenn der Mond zurückschießt?</i>",
    "Ein Baum, der wächst, während du schläfst: geduldig und grün.",
    "Größe, Gewicht und Geschwindigkeit wollen gut überlegt sein.",
};

struct Column {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    Object* content = nullptr;
    LayoutRebuilder* rebuilder = nullptr;
    std::vector<Text*> texts;

    explicit Column(int elements) {
        RegisterEngineClasses();
        Object& canvas = engine->CreateRoot("Canvas");
        canvas.RectTransform().sizeDelta = {750, 1334};
        content = &canvas.CreateChild("Content");
        auto& r = content->RectTransform();
        r.anchorMin = {0, 1};
        r.anchorMax = {1, 1};
        r.pivot = {0.5f, 1};
        r.sizeDelta = {-100, 0};
        auto& group = content->AddComponent<VerticalLayoutGroup>();
        group.spacing = 12;
        content->AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        for (int i = 0; i < elements; ++i)
            Add(i);
        rebuilder = &engine->Get<LayoutRebuilder>();
        rebuilder->Step(*engine, Phase::Layout);
    }

    void Add(int i) {
        Object& e = content->CreateChild("Element" + std::to_string(i));
        auto& t = e.AddComponent<Text>();
        for (int s = 0; s <= i % 3; ++s)
            t.text += std::string(s ? " " : "") + kSentences[(i + s) % std::size(kSentences)];
        t.text += " (" + std::to_string(i) + ")";
        texts.push_back(&t);
    }

    void Layout() { rebuilder->Step(*engine, Phase::Layout); }
};

void BM_Unchanged(benchmark::State& state) {
    Column c(static_cast<int>(state.range(0)));
    for (auto _ : state)
        c.Layout();
    state.counters["rebuilds"] = static_cast<double>(c.rebuilder->Rebuilds());
}
BENCHMARK(BM_Unchanged)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_TextChanged(benchmark::State& state) {
    Column c(static_cast<int>(state.range(0)));
    Text* t = c.texts[c.texts.size() / 2];
    std::string a = t->text, b = "<color=#ffffff80>" + t->text + "</color>";
    bool flip = false;
    for (auto _ : state) {
        t->text = (flip = !flip) ? b : a;
        c.Layout();
    }
}
BENCHMARK(BM_TextChanged)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_Forced(benchmark::State& state) {
    Column c(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        LayoutRebuilder::MarkLayoutForRebuild(*c.content);
        c.Layout();
    }
}
BENCHMARK(BM_Forced)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_Append(benchmark::State& state) {
    const int start = static_cast<int>(state.range(0));
    std::unique_ptr<Column> c;
    int added = 0;
    for (auto _ : state) {
        if (!c || added == 50) {
            state.PauseTiming();
            c = std::make_unique<Column>(start);
            added = 0;
            state.ResumeTiming();
        }
        c->Add(start + added++);
        LayoutRebuilder::ForceRebuild(*c->content);
    }
}
BENCHMARK(BM_Append)->Arg(200)->Unit(benchmark::kMicrosecond);

double Seconds(const std::function<void()>& f, int reps) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Column c(200);
    double unchanged = Seconds([&] { c.Layout(); }, 2000);
    double forced = Seconds(
        [&] {
            LayoutRebuilder::MarkLayoutForRebuild(*c.content);
            c.Layout();
        },
        500);
    std::printf("200 elements: unchanged frame %.1f us, full layout %.1f us, ratio %.1fx\n", unchanged * 1e6,
                forced * 1e6, forced / unchanged);
    return 0;
}
