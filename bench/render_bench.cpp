// Drawing cost per frame with the software renderer at the default window size (450 x 800).
//
// StoryColumn: a column of 300 rich-text labels, as the story screen builds up. Each frame lays
// the column out (every label's preferred height, stacked from the top, scrolled to the end)
// and draws it, with the text caches on and off. With the caches on, a frame in which nothing
// changed costs a hash per label and a copy of the visible bitmaps; with them off every label
// is laid out again and every visible one rasterised and uploaded again.
//
// BoardStroke: a 2000 x 2000 drawing-board texture on screen while a brush changes a small
// patch of it each frame: only the changed rectangle is sent, against the whole picture.
#include "app/SdlRenderer.h"
#include "app/SoftwareTarget.h"
#include "engine/EngineSetup.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/gfx/Texture.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextSystem.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace kap {
namespace {

constexpr int kLabels = 300;

std::string StoryLine(int i) {
    static const char* colours[] = {"#f2c14eff", "#7fc8f8ff", "#e4572eff", "#9bc53dff"};
    std::string s = "<size=30>" + std::to_string(i + 1) + ".</size> Die Geschichte geht weiter, und ";
    s += "<color=" + std::string(colours[i % 4]) + ">Lena</color> tippt ihren Namen: <b>Spieldesign</b> ";
    s += "ist <i>nicht</i> leicht. ";
    if (i % 3 == 0)
        s += "Ein zweiter Satz macht die Zeile laenger, damit sie umbricht.";
    return s;
}

struct StoryColumn {
    Engine engine;
    Object* column = nullptr;
    std::vector<Text*> labels;

    StoryColumn() {
        RegisterEngineClasses();
        Camera::SetScreenSize(450, 800);
        Object& canvas = engine.CreateRoot("Canvas");
        canvas.RectTransform().sizeDelta = {750, 1334};
        column = &canvas.CreateChild("Content");
        auto& rect = column->RectTransform();
        rect.anchorMin = {0.5f, 1};
        rect.anchorMax = {0.5f, 1};
        rect.pivot = {0.5f, 1};
        rect.sizeDelta = {700, 0};
        for (int i = 0; i < kLabels; ++i) {
            Object& o = column->CreateChild("weitertext(Clone)");
            auto& r = o.RectTransform();
            r.anchorMin = {0.5f, 1};
            r.anchorMax = {0.5f, 1};
            r.pivot = {0.5f, 1};
            r.sizeDelta = {700, 50};
            Text& t = o.AddComponent<Text>();
            t.text = StoryLine(i);
            t.fontSize = 26;
            labels.push_back(&t);
        }
    }

    // Stacks the labels from the top at their preferred heights and scrolls to the last one.
    void Layout() {
        float y = 0;
        for (Text* t : labels) {
            Object& o = t->GetObject();
            float h = t->PreferredHeight();
            o.RectTransform().sizeDelta.y = h;
            o.localPosition = {0, -y, 0};
            y += h + 12;
        }
        column->RectTransform().sizeDelta.y = y;
        column->localPosition = {0, y - 1334 + 40, 0};
    }
};

void StoryColumnFrame(benchmark::State& state, TextCaching caching) {
    StoryColumn story;
    SoftwareTarget target(450, 800);
    SdlRenderer renderer(target.Renderer());
    TextSystem& text = TextSystem::Shared();
    text.Clear();
    text.SetCaching(caching);
    story.Layout();
    renderer.DrawFrame(story.engine);  // warm the caches (when on)
    text.ResetStats();
    for (auto _ : state) {
        story.Layout();
        renderer.DrawFrame(story.engine);
    }
    state.counters["drawn"] = renderer.Stats().drawn;
    state.counters["culled"] = renderer.Stats().culled;
    state.counters["bitmaps/frame"] =
        benchmark::Counter(static_cast<double>(text.Stats().bitmapsRendered), benchmark::Counter::kAvgIterations);
    state.counters["layouts/frame"] =
        benchmark::Counter(static_cast<double>(text.Stats().layoutsBuilt), benchmark::Counter::kAvgIterations);
    text.SetCaching(TextCaching::On);
}

void BM_StoryColumn_CachesOn(benchmark::State& state) { StoryColumnFrame(state, TextCaching::On); }
void BM_StoryColumn_CachesOff(benchmark::State& state) { StoryColumnFrame(state, TextCaching::Off); }
BENCHMARK(BM_StoryColumn_CachesOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoryColumn_CachesOff)->Unit(benchmark::kMillisecond);

void BoardStroke(benchmark::State& state, UploadMode mode) {
    RegisterEngineClasses();
    Camera::SetScreenSize(450, 800);
    Engine engine;
    auto board = std::make_shared<Texture>(2000, 2000);
    Object& o = engine.CreateRoot("myDrawingController");
    o.localScale = {0.35f, 0.35f, 1};
    o.AddComponent<SpriteRenderer>().sprite.sprite = std::make_shared<Sprite>(Sprite::Whole(board, {0.5f, 0.5f}, 1));
    SoftwareTarget target(450, 800);
    SdlRenderer renderer(target.Renderer(), mode);
    renderer.DrawFrame(engine);
    uint64_t before = renderer.Stats().uploadedPixels;
    int step = 0;
    for (auto _ : state) {
        // A brush stamp of 10 x 10 pixels moving along a stroke.
        int cx = 200 + (step * 7) % 1600, cy = 1000 + (step * 3) % 400;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                board->SetPixel(cx + x, cy + y, {255, 255, 255, 200});
        ++step;
        renderer.DrawFrame(engine);
    }
    state.counters["uploaded px/frame"] = benchmark::Counter(static_cast<double>(renderer.Stats().uploadedPixels - before),
                                                             benchmark::Counter::kAvgIterations);
}

void BM_BoardStroke_DirtyUpload(benchmark::State& state) { BoardStroke(state, UploadMode::Dirty); }
void BM_BoardStroke_WholeUpload(benchmark::State& state) { BoardStroke(state, UploadMode::Whole); }
BENCHMARK(BM_BoardStroke_DirtyUpload)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardStroke_WholeUpload)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kap

BENCHMARK_MAIN();
