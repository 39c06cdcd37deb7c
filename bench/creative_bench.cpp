// The drawing board under a reader's hand: one frame of a fast stroke across the whole picture
// (2,001 stamps) with the upload of what it changed, the upload of that rectangle against the
// whole picture, and saving a real drawing (the file's pixel order and the PNG encoder) against
// libpng's default encoder.
//
// Prints the usual benchmark table and then the ratios the goals are stated in.

#include "creative/DrawingController.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureUploader.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"

#define SDL_MAIN_HANDLED
#include "LibpngReference.h"
#include "SdlUpload.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 2000;

// The board of the drawing panel, on an object of its own.
struct Board {
    kap::Engine engine;
    kap::DrawingController* board = nullptr;
    Board() {
        kap::Object& o = engine.CreateRoot("myDrawingController");
        o.AddComponent<kap::Image>();
        board = &o.AddComponent<kap::DrawingController>();
        if (!board->bg)
            board->Awake();
    }
    kap::Texture& Picture() { return *board->bg; }
};

using kap::bench::SdlUploader;

// The picture's texture on the renderer.
struct SdlTarget : kap::bench::SdlTarget {
    SdlTarget() : kap::bench::SdlTarget(kSize, SDL_TEXTUREACCESS_STATIC) {}
};

// One frame: the pointer crossed the whole picture since the last one.
void BM_PaintFrame_Stroke2000(benchmark::State& state) {
    SdlTarget target;
    if (!target.Ready(state))
        return;
    Board b;
    SdlUploader uploader(target.texture);
    kap::UploadDirty(b.Picture(), uploader);
    int frame = 0;
    for (auto _ : state) {
        const float y = 500.5f + float(frame++ % 1000);
        b.board->PaintStroke({0.5f, y}, {2000.5f, y});
        kap::UploadDirty(b.Picture(), uploader);
    }
    state.counters["stamps"] = double(kap::DrawingController::InterpolatePositions({0.5f, 0}, {2000.5f, 0}).size());
}
BENCHMARK(BM_PaintFrame_Stroke2000)->Unit(benchmark::kMicrosecond);

// The same frame's stamps alone.
void BM_PaintFrame_StampsOnly(benchmark::State& state) {
    Board b;
    int frame = 0;
    for (auto _ : state) {
        const float y = 500.5f + float(frame++ % 1000);
        b.board->PaintStroke({0.5f, y}, {2000.5f, y});
        b.Picture().TakeDirty();
    }
}
BENCHMARK(BM_PaintFrame_StampsOnly)->Unit(benchmark::kMicrosecond);

// The upload of that stroke's rectangle (2,000 x 10 pixels) ...
void BM_Upload_StrokeRectangle(benchmark::State& state) {
    SdlTarget target;
    if (!target.Ready(state))
        return;
    Board b;
    SdlUploader uploader(target.texture);
    b.Picture().TakeDirty();  // a new picture is changed all over
    b.board->PaintStroke({0.5f, 1000.5f}, {2000.5f, 1000.5f});
    const kap::IntRect rect = b.Picture().TakeDirty();
    for (auto _ : state)
        uploader.Upload(b.Picture(), rect);
    state.counters["pixels"] = double(rect.w) * rect.h;
}
BENCHMARK(BM_Upload_StrokeRectangle)->Unit(benchmark::kMicrosecond);

// ... against the whole picture.
void BM_Upload_WholePicture(benchmark::State& state) {
    SdlTarget target;
    if (!target.Ready(state))
        return;
    Board b;
    SdlUploader uploader(target.texture);
    for (auto _ : state)
        uploader.Upload(b.Picture(), {0, 0, kSize, kSize});
}
BENCHMARK(BM_Upload_WholePicture)->Unit(benchmark::kMicrosecond);

// A real drawing, made the way the reader makes one: the workshop's saucer with its dome, a comet,
// a fir tree and a squirrel's tail, in four chalk colours, as the picture the board saves.
const kap::Texture& SavedDrawing() {
    static kap::Texture saved = [] {
        Board b;
        auto stroke = [&](std::initializer_list<kap::Vec2> points, kap::Color c) {
            b.board->SetBrushColor(c);
            const kap::Vec2* last = nullptr;
            for (const kap::Vec2& p : points) {
                if (last)
                    b.board->PaintStroke(*last, p);
                last = &p;
            }
        };
        const kap::Color white{1, 1, 1, 0.627451f}, red{1, 0, 0, 0.627451f}, orange{1, 0.505f, 0, 0.627451f},
            green{0.03243945f, 0.4411765f, 0.05217162f, 0.627451f};
        stroke({{235, 1350}, {647, 1556}, {1353, 1556}, {1765, 1350}, {1353, 1176}, {647, 1176}, {235, 1350}}, white);
        stroke({{735, 1556}, {824, 1818}, {1176, 1818}, {1265, 1556}}, red);
        stroke({{559, 941}, {1000, 1412}, {1441, 1882}}, orange);
        for (int k = 0; k < 6; ++k)
            stroke({{1000.5f - 90 * k, 1000.5f - 60 * k}, {1000.5f + 90 * k, 1000.5f - 60 * k}, {1000.5f, 1300.5f - 30 * k},
                    {1000.5f - 90 * k, 1000.5f - 60 * k}},
                   green);
        stroke({{1294, 1000}, {1588, 1441}, {1441, 1882}, {1176, 1735}, {1353, 1441}}, orange);
        kap::Texture out(kSize, kSize);
        out.Assign(kSize, kSize, kap::DrawingController::SavedPixels(b.Picture()));
        return out;
    }();
    return saved;
}

using kap::bench::LibpngEncode;

void BM_SaveEncode_Ours(benchmark::State& state) {
    const kap::Texture& tex = SavedDrawing();
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = kap::EncodePng(tex);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SaveEncode_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveEncode_LibpngDefault(benchmark::State& state) {
    const kap::Texture& tex = SavedDrawing();
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = LibpngEncode(tex);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SaveEncode_LibpngDefault)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file's pixel order from the board's picture (the turn and the one-row move).
void BM_SavedPixels(benchmark::State& state) {
    Board b;
    for (auto _ : state) {
        auto pixels = kap::DrawingController::SavedPixels(b.Picture());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_SavedPixels)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    double Find(const std::string& prefix) const {
        for (const auto& [name, s] : seconds_)
            if (name.rfind(prefix, 0) == 0)
                return s;
        return -1;
    }
    void PrintRatio(const char* label, const std::string& a, const std::string& b) const {
        double ia = Find(a), ib = Find(b);
        if (ia > 0 && ib > 0)
            std::printf("%-58s %8.2fx\n", label, ia / ib);
    }

private:
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv) {
    SDL_SetMainReady();
    benchmark::Initialize(&argc, argv);
    // The file must read back as the picture before its speed means anything.
    const kap::Texture& drawing = SavedDrawing();
    auto ours = kap::EncodePng(drawing);
    auto decoded = kap::DecodePng(ours);
    if (!decoded || std::memcmp(decoded->rgba.data(), drawing.Data(), drawing.SizeBytes()) != 0) {
        std::fprintf(stderr, "creative_bench: the saved drawing does not decode to the picture\n");
        return 1;
    }
    const size_t libpngSize = LibpngEncode(drawing).size();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    const double frame = reporter.Find("BM_PaintFrame_Stroke2000");
    if (frame > 0)
        std::printf("%-58s %8.2f%%\n", "paint frame / 60 fps frame (goal <= 10%)", 100.0 * frame / (1.0 / 60));
    reporter.PrintRatio("upload: whole picture / stroke rectangle (goal >= 20)", "BM_Upload_WholePicture",
                        "BM_Upload_StrokeRectangle");
    reporter.PrintRatio("save: libpng default / ours (goal >= 8)", "BM_SaveEncode_LibpngDefault", "BM_SaveEncode_Ours");
    std::printf("%-58s %8.2fx  (%zu / %zu bytes)\n", "size: ours / libpng default (goal <= 1.3)",
                double(ours.size()) / double(libpngSize), ours.size(), libpngSize);
    benchmark::Shutdown();
    return 0;
}
