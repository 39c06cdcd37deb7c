// The space shooter's costs.
//
// Frame: CPU per frame of "UmgekehrtSpaceShooter" during a match with 100 projectiles and moon
// shots in flight (the match steps, the contacts, the whole engine frame, and drawing on the
// software renderer at the default window size), beside the same for an empty screen. The goal:
// the match adds at most 1 ms a frame (MatchFrame/100 beside EmptyScreenFrame; MatchFrame/0 and
// ShooterScreenFrameWithoutMatch show how much of it is the field itself). The moon and the ship
// are made unhittable, so the match never ends while it is measured. The "Direct" runs draw every
// piece straight through SDL, without the renderer's pictures of pieces at their output size, to
// show what those save; the "WithDrawings" runs show the reader's own saucer and projectile.
//
// Decode: a screen start's decoding of the reader's two drawings (2000 x 2000, as the board saves
// them) through the picture cache, beside decoding one alone; both start side by side, so the
// goal is at most 1.2 times the time of one.
#include "app/App.h"
#include "app/SdlRenderer.h"
#include "app/SoftwareTarget.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/PictureCache.h"
#include "engine/gfx/PngCodec.h"
#include "engine/physics/Collider2D.h"
#include "shooter/Geschoss_Fallen.h"
#include "shooter/Mondenergie.h"
#include "shooter/Projektil.h"
#include "shooter/Spieler.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kap {
namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;

// A data folder of its own for each run.
struct BenchFolder {
    fs::path path;
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "kapitel-shooter-bench-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            path = made;
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A drawing as the board leaves it: mostly transparent, a few thick strokes.
fs::path Drawing(const fs::path& folder, const std::string& name) {
    Texture t(2000, 2000);
    for (int y = 0; y < 2000; ++y)
        for (int x = 0; x < 2000; ++x) {
            float dx = static_cast<float>(x - 1000), dy = static_cast<float>(y - 1000) * 2.2f;
            float r = std::sqrt(dx * dx + dy * dy);
            if (std::fabs(r - 620) < 40 || (y > 900 && y < 960 && x > 450 && x < 1550))
                t.SetPixel(x, y, {static_cast<uint8_t>(x / 8), 180, static_cast<uint8_t>(y / 8), 255});
        }
    fs::path file = folder / name;
    SavePng(t, file);
    return file;
}

struct ShooterScreen {
    BenchFolder folder;
    std::unique_ptr<App> app;
    struct Flying {
        Ref<Object> object;
        Vec3 start;
    };
    std::vector<Flying> flying;

    // inFlight < 0: the screen before a match; otherwise a running match with that many shots,
    // half of them the ship's projectiles climbing, half the moon's shots falling. With
    // `drawings`, the reader's saucer and projectile as the board saves them.
    ShooterScreen(const std::string& screen, int inFlight, bool drawings = false) {
        if (drawings) {
            fs::create_directories(folder.path / "data" / "1");
            Drawing(folder.path / "data" / "1", "ufo.png");
            Drawing(folder.path / "data" / "1", "projektil.png");
        }
        fs::create_directories(folder.path / "content" / "scenes");
        std::ofstream(folder.path / "content" / "scenes" / "Leer.json") << R"({"objects": []})";
        AppOptions o;
        o.dataDir = (folder.path / "data").string();
        o.contentDirs = {(folder.path / "content").string()};
        o.screen = screen;
        o.lang = "de";
        o.seed = 1;
        o.headless = true;
        app = std::make_unique<App>(o, AppMode::Headless);
        app->Start();
        Engine& engine = app->GetEngine();
        for (int f = 0; f < 200; ++f)
            app->Step(kFrame);
        if (screen != "UmgekehrtSpaceShooter" || inFlight < 0)
            return;
        Object* ufo = engine.Find("Ufo");
        auto* ship = ufo->GetComponent<Spieler>();
        ship->Los();
        for (int f = 0; f < 60; ++f)
            app->Step(kFrame);
        // Only the benchmark's shots fly: the ship and the moon hold their fire, nothing is hit.
        ship->shooting = false;
        ufo->GetComponent<Collider2D>()->SetEnabled(false);
        engine.Find("Mondenergie")->GetComponent<Mondenergie>()->MondEnergieAbzug = 0;
        Object* canvas = engine.Find("Canvas");
        Object* projectile = engine.FindIncludingInactive("projektil");
        Object* shot = engine.FindIncludingInactive("Spielergeschoss");
        // Seven columns each way, far enough apart that a turning projectile's box never meets a
        // falling shot of the next column; eight rows.
        for (int i = 0; i < inFlight; ++i) {
            bool isShot = i % 2 == 1;
            int column = (i / 2) % 7, row = (i / 2) / 7;
            float x = -330.0f + 100.0f * static_cast<float>(column) + (isShot ? 50.0f : 0.0f);
            float y = isShot ? 40.0f - 26.0f * static_cast<float>(row) : -300.0f + 26.0f * static_cast<float>(row);
            Object* copy = engine.Instantiate(isShot ? *shot : *projectile, canvas);
            copy->localPosition = {x, y, 0};
            if (isShot) {
                copy->localScale = {1.5f, 1.5f, 1.5f};
                copy->GetComponent<Geschoss_Fallen>()->Richtung = -1;
            } else {
                copy->localScale = {1, 1, 1};
                auto* p = copy->GetComponent<Projektil>();
                p->Richtung = 1;
                p->CreateUfoLink();
            }
            copy->SetActive(true);
            flying.push_back({Ref<Object>(copy), copy->localPosition});
        }
        app->Step(kFrame);
    }
    // Puts every shot back where it started (outside the measured frames), so the field keeps
    // its hundred in flight however long the benchmark runs.
    void Rewind() {
        for (auto& f : flying)
            if (Object* o = f.object.Get())
                o->localPosition = f.start;
    }
};

enum class Pieces { Pictures, Direct };

void Frame(benchmark::State& state, const std::string& screen, int inFlight, Pieces pieces = Pieces::Pictures,
           bool drawings = false) {
    Camera::SetScreenSize(450, 800);
    ShooterScreen s(screen, inFlight, drawings);
    SoftwareTarget target(450, 800);
    SdlRenderer renderer(target.Renderer(), UploadMode::Dirty);
    renderer.SetPiecePictures(pieces == Pieces::Pictures);
    renderer.DrawFrame(s.app->GetEngine());
    double stepSeconds = 0, drawSeconds = 0;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 100 == 0) {
            state.PauseTiming();
            s.Rewind();
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        s.app->Step(kFrame);
        auto t1 = std::chrono::steady_clock::now();
        renderer.DrawFrame(s.app->GetEngine());
        auto t2 = std::chrono::steady_clock::now();
        stepSeconds += std::chrono::duration<double>(t1 - t0).count();
        drawSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    int alive = 0;
    for (auto& f : s.flying)
        alive += f.object && f.object->ActiveSelf();
    state.counters["in flight"] = alive;
    state.counters["step ms"] = benchmark::Counter(stepSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["draw ms"] = benchmark::Counter(drawSeconds * 1000, benchmark::Counter::kAvgIterations);
}

void BM_EmptyScreenFrame(benchmark::State& state) { Frame(state, "Leer", 0); }
// The shooter's screen before a match starts: the field without anything in flight.
void BM_ShooterScreenFrameWithoutMatch(benchmark::State& state) { Frame(state, "UmgekehrtSpaceShooter", -1); }
void BM_MatchFrame(benchmark::State& state) { Frame(state, "UmgekehrtSpaceShooter", static_cast<int>(state.range(0))); }
// The same with every piece drawn directly by SDL, without pictures at the output size.
void BM_MatchFrameDirect(benchmark::State& state) {
    Frame(state, "UmgekehrtSpaceShooter", static_cast<int>(state.range(0)), Pieces::Direct);
}
// With the reader's own saucer and projectile (2000 x 2000 drawings), both ways.
void BM_MatchFrameWithDrawings(benchmark::State& state) {
    Frame(state, "UmgekehrtSpaceShooter", static_cast<int>(state.range(0)), Pieces::Pictures, true);
}
void BM_MatchFrameWithDrawingsDirect(benchmark::State& state) {
    Frame(state, "UmgekehrtSpaceShooter", static_cast<int>(state.range(0)), Pieces::Direct, true);
}

void Decode(benchmark::State& state, int pictures) {
    BenchFolder folder;
    fs::path files[2] = {Drawing(folder.path, "ufo.png"), Drawing(folder.path, "projektil.png")};
    Engine engine;
    PictureCache& cache = PictureCache::For(engine);
    for (auto _ : state) {
        engine.NewEmptyScene("Start");  // a new screen start: the cache lets go of the last one's
        for (int i = 0; i < pictures; ++i)
            cache.Prefetch(files[i]);
        for (int i = 0; i < pictures; ++i)
            benchmark::DoNotOptimize(cache.Load(files[i]));
    }
}

void BM_ScreenStartDecodeOne(benchmark::State& state) { Decode(state, 1); }
void BM_ScreenStartDecodeBoth(benchmark::State& state) { Decode(state, 2); }

// KAP_BENCH_FRAMES fixes the number of frames (for counting instructions with perf stat).
benchmark::internal::Benchmark* Frames(benchmark::internal::Benchmark* b) {
    if (const char* n = std::getenv("KAP_BENCH_FRAMES"))
        b->Iterations(std::atoi(n));
    return b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_EmptyScreenFrame)->Apply([](auto* b) { Frames(b); });
BENCHMARK(BM_ShooterScreenFrameWithoutMatch)->Apply([](auto* b) { Frames(b); });
BENCHMARK(BM_MatchFrame)->Arg(0)->Arg(100)->Apply([](auto* b) { Frames(b); });
BENCHMARK(BM_MatchFrameDirect)->Arg(0)->Arg(100)->Apply([](auto* b) { Frames(b); });
BENCHMARK(BM_MatchFrameWithDrawings)->Arg(0)->Arg(100)->Apply([](auto* b) { Frames(b); });
BENCHMARK(BM_MatchFrameWithDrawingsDirect)->Arg(0)->Arg(100)->Apply([](auto* b) { Frames(b); });
BENCHMARK(BM_ScreenStartDecodeOne)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScreenStartDecodeBoth)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace kap

BENCHMARK_MAIN();
