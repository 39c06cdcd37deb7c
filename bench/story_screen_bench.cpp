// CPU per frame of the story screen ("Interpreter" with its real templates) holding 200 elements
// in the column, as a long chapter leaves it: the engine's frame (behaviours, sequences,
// animation, layout) and the software renderer's drawing at the default window size. The goal:
// the 200-element frame at most 2.4 times the empty column's (BM_StoryScreen200_AgainstEmpty).
//
// Idle: nothing changes but the wait arrow's pulse. Scrolling: the reader drags the column, so
// every element moves. Growing: the newest bubble's text gets longer every frame, as a timed text
// does, so the column is laid out again.
#include "app/App.h"
#include "app/SdlRenderer.h"
#include "app/SoftwareTarget.h"
#include "engine/content/ResourceLoader.h"
#include "engine/gfx/Camera.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextSystem.h"
#include "story/Content_Script.h"
#include "support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace kap {
namespace {

namespace fs = std::filesystem;

constexpr int kElements = 200;
constexpr float kFrame = 1.0f / 60;

const char* kTexts[] = {
    "Der Kühlschrank brummt. Draußen grummelt ein Gewitter, das sich noch nicht entscheiden kann.",
    "Okay. Ich mach das.",
    "<b><color=#e8b86bff>Mila</color></b><br>Bist du noch wach? Natürlich bist du wach.",
    "Vor dir: dein Laptop, ein leeres Dokument und ein Cursor, der dich seit einer Stunde vorwurfsvoll anblinkt.",
    "Kaffee. Schwarz wie die Nacht.",
    "„Spiele sind Träume mit Regeln“, sagt der Mond.",
};
const char* kTemplates[] = {"UI/standard", "UI/antwort", "UI/standardtimed", "UI/standard", "UI/antwort", "UI/zitat"};
const char* kTyps[] = {"standard", "antwort", "standardtimed", "standard", "antwort", "zitat"};

// The story screen on a script that places nothing, with the column filled directly.
struct StoryScreen {
    test::TempFolder folder;
    fs::path dir = folder.Path();
    std::unique_ptr<App> app;
    Object* column = nullptr;
    Text* newest = nullptr;

    explicit StoryScreen(int elements = kElements) {
        fs::create_directories(dir / "content" / "csv");
        std::ofstream(dir / "content" / "csv" / "Leer.csv") << "Typ;Text;Text_EN;Folgetext\ntafelbild;;;\n";
        AppOptions o;
        o.dataDir = (dir / "data").string();
        o.contentDirs = {(dir / "content").string()};
        o.screen = "Interpreter";
        o.script = "Leer";
        o.lang = "de";
        o.seed = 1;
        o.headless = true;
        app = std::make_unique<App>(o, AppMode::Headless);
        app->Start();
        Engine& engine = app->GetEngine();
        column = engine.Find("Content");
        auto* script = column->GetComponent<Content_Script>();
        for (int i = 0; i < elements; ++i) {
            const int k = i % 6;
            Object* element = engine.Instantiate(kTemplates[k], column);
            script->AddToMe(*element, kTexts[k]);
            Text* label = element->GetComponentInChildren<Text>(IncludeInactive::Yes);
            // A timed text's element would split its text; here it is one piece.
            label->SetText(kTexts[k]);
            script->Passe_Font_An(*element, kTyps[k]);
            element->SetActive(true);
            newest = label;
        }
        // The elements fade in; the wait arrow shows, as at the end of a page.
        if (Object* arrow = engine.FindIncludingInactive("Wartepfeil"))
            arrow->SetActive(true);
        for (int f = 0; f < 120; ++f)
            app->Step(kFrame);
    }
    ~StoryScreen() { app.reset(); }
};

enum class Change { None, Scroll, Grow };

void Frame(benchmark::State& state, Change change, int elements = kElements) {
    Camera::SetScreenSize(450, 800);
    StoryScreen screen(elements);
    SoftwareTarget target(450, 800);
    SdlRenderer renderer(target.Renderer(), UploadMode::Dirty);
    renderer.DrawFrame(screen.app->GetEngine());
    auto* scroll = screen.app->GetEngine().Find("Viewport")->GetComponent<ScrollRect>();
    const std::string base = screen.newest ? screen.newest->GetText() : std::string();
    double stepSeconds = 0, drawSeconds = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        if (change == Change::Scroll)
            scroll->SetVerticalNormalizedPosition(0.5f + 0.5f * static_cast<float>((frame % 120) / 120.0));
        else if (change == Change::Grow && screen.newest)
            screen.newest->SetText(base + std::string(" und noch ein Wort") + (frame % 2 ? "." : "!"));
        auto t0 = std::chrono::steady_clock::now();
        screen.app->Step(kFrame);
        auto t1 = std::chrono::steady_clock::now();
        renderer.DrawFrame(screen.app->GetEngine());
        auto t2 = std::chrono::steady_clock::now();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        drawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["step ms"] = benchmark::Counter(stepSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["draw ms"] = benchmark::Counter(drawSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["drawn"] = renderer.Stats().drawn;
    state.counters["culled"] = renderer.Stats().culled;
    state.counters["elements"] = static_cast<double>(screen.column->Children().size());
    int objects = 0, components = 0;
    screen.app->GetEngine().ForEachObject(
        [&](Object& o) {
            ++objects;
            components += static_cast<int>(o.Components().size());
            return true;
        },
        IncludeInactive::Yes);
    state.counters["objects"] = objects;
    state.counters["components"] = components;
}

// The 200-element frame against the empty column's, frame by frame in turn, so that both see
// the same load of the machine; "ratio" is what the goal (at most 2.4) is about.
void BM_StoryScreen200_AgainstEmpty(benchmark::State& state) {
    Camera::SetScreenSize(450, 800);
    StoryScreen full(kElements), empty(0);
    SoftwareTarget fullTarget(450, 800), emptyTarget(450, 800);
    SdlRenderer fullRenderer(fullTarget.Renderer(), UploadMode::Dirty);
    SdlRenderer emptyRenderer(emptyTarget.Renderer(), UploadMode::Dirty);
    auto frame = [](StoryScreen& screen, SdlRenderer& renderer) {
        auto t0 = std::chrono::steady_clock::now();
        screen.app->Step(kFrame);
        renderer.DrawFrame(screen.app->GetEngine());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    frame(full, fullRenderer);
    frame(empty, emptyRenderer);
    double fullSeconds = 0, emptySeconds = 0;
    for (auto _ : state) {
        fullSeconds += frame(full, fullRenderer);
        emptySeconds += frame(empty, emptyRenderer);
    }
    state.counters["200 ms"] = benchmark::Counter(fullSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["empty ms"] = benchmark::Counter(emptySeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = emptySeconds > 0 ? fullSeconds / emptySeconds : 0;
}
BENCHMARK(BM_StoryScreen200_AgainstEmpty)->Unit(benchmark::kMillisecond);

void BM_StoryScreen200_Idle(benchmark::State& state) { Frame(state, Change::None); }
void BM_StoryScreen200_Scrolling(benchmark::State& state) { Frame(state, Change::Scroll); }
void BM_StoryScreen200_Growing(benchmark::State& state) { Frame(state, Change::Grow); }
// The same screen with an empty column: what the backdrop, the bars and the fader cost.
void BM_StoryScreen0_Idle(benchmark::State& state) { Frame(state, Change::None, 0); }
BENCHMARK(BM_StoryScreen0_Idle)->Unit(benchmark::kMillisecond);
// About as many as the view shows: the drawing without the elements outside the view.
void BM_StoryScreen12_Idle(benchmark::State& state) { Frame(state, Change::None, 12); }
BENCHMARK(BM_StoryScreen12_Idle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoryScreen200_Idle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoryScreen200_Scrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoryScreen200_Growing)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kap

BENCHMARK_MAIN();
