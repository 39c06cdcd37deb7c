// Textures and the PNG codec under the drawing board's load: a 2000 x 2000 picture that is mostly
// transparent, written as PNG, cleared, and uploaded a small change at a time.
//
// Prints the usual benchmark table and then the ratios the goals are stated in.

#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureUploader.h"

#define SDL_MAIN_HANDLED
#include "LibpngReference.h"
#include "SdlUpload.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// At four bytes a pixel the picture is 16,000,000 bytes. The stroke limits in MakeDrawing and the
// 1780 in PaintPatch are plain numbers chosen to fit this size, so a smaller board needs them
// changed too.
constexpr int kSize = 2000;

// The drawing board's soft brush: alpha per pixel of the 10 x 10 stamp, rows from dy = 5 down to
// dy = -4, columns dx = -4 .. 5; a negative value is blended twice.
constexpr float kBrush[10][10] = {
    {0, 0, 0, .55f, .6f, .6f, .55f, 0, 0, 0},
    {0, 0, .65f, .7f, .75f, .75f, .7f, .65f, 0, 0},
    {0, .65f, -.8f, .85f, .9f, .9f, .85f, -.8f, .65f, 0},
    {.55f, .7f, .85f, -.95f, 1, 1, -.95f, .85f, .7f, .55f},
    {.6f, .75f, .9f, 1, 1, 1, 1, .9f, .75f, .6f},
    {.6f, .75f, .9f, 1, 1, 1, 1, .9f, .75f, .6f},
    {.55f, .7f, .85f, -.95f, 1, 1, -.95f, .85f, .7f, .55f},
    {0, .65f, -.8f, .85f, .9f, .9f, .85f, -.8f, .65f, 0},
    {0, 0, .65f, .7f, .75f, .75f, .7f, .65f, 0, 0},
    {0, 0, 0, .55f, .6f, .6f, .55f, 0, 0, 0},
};

// Mixes the new colour over the old one by weight a, without regard to the old alpha, so paint on
// a clear black pixel also darkens: red at a = .55 gives (140, 0, 0, 140). With r, g, b and a
// between 0 and 1 each result stays within 0 to 255, which the narrowing casts rely on.
void Blend(kap::Texture& tex, int x, int y, float r, float g, float b, float a) {
    kap::Color32 old = tex.GetPixel(x, y);
    auto mix = [a](float c, uint8_t o) { return uint8_t(std::lround((c * a + (1 - a) * (o / 255.f)) * 255.f)); };
    float alpha = (1 - a) * (old.a / 255.f) + a;
    tex.SetPixel(x, y, {mix(r, old.r), mix(g, old.g), mix(b, old.b), uint8_t(std::lround(alpha * 255.f))});
}

// Covers x from cx - 4 to cx + 5 and y from cy - 5 to cy + 4, with no bounds check here; the
// caller has to keep the centre that far from the edges. rgb must point to three floats.
void Stamp(kap::Texture& tex, int cx, int cy, const float* rgb) {
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 10; ++col) {
            float a = kBrush[row][col];
            if (a == 0) continue;
            int x = cx + col - 4, y = cy - (5 - row);
            Blend(tex, x, y, rgb[0], rgb[1], rgb[2], std::fabs(a));
            // The second blend works on the result of the first. For -.8 the alpha of a clear
            // pixel goes to 204, then to 0.2 * 0.8 + 0.8 = 0.96, which is 245.
            if (a < 0) Blend(tex, x, y, rgb[0], rgb[1], rgb[2], -a);
        }
    }
}

// A child's drawing: chalk strokes wandering over the middle of the board, about 5% of the
// pixels painted, the top and bottom bands untouched.
kap::Texture MakeDrawing() {
    static const float kChalk[6][3] = {{1, 0, 0}, {1, .931f, 0}, {.032f, .441f, .052f}, {1, 1, 1}, {1, .505f, 0}, {0, 0, 1}};
    kap::Texture tex(kSize, kSize);
    // The fixed seed gives the same strokes on every run with the same standard library, so sizes
    // and times can be compared between runs.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> uni(0, 1);
    // Looks at every fourth byte from offset 3, the alpha. This scans the whole picture, so it is
    // asked once per stroke and not once per stamp.
    auto painted = [&] {
        size_t n = 0;
        for (size_t i = 3; i < tex.SizeBytes(); i += 4) n += tex.Data()[i] != 0;
        return double(n) / (double(kSize) * kSize);
    };
    // Adds whole strokes until 200,000 of the 4,000,000 pixels have some alpha; the last stroke
    // may overshoot that a little.
    while (painted() < 0.05) {
        const float* colour = kChalk[rng() % 6];
        float x = 500 + uni(rng) * 1000, y = 650 + uni(rng) * 700, heading = uni(rng) * 6.283f;
        for (int step = 0; step < 600; ++step) {
            heading += (uni(rng) - 0.5f) * 0.3f;
            // With the stamp's reach added, these limits confine paint to columns 446 to 1555 and
            // rows 595 to 1404. The other 1,190 rows, 59.5% of the picture, get no paint.
            x = std::clamp(x + std::cos(heading), 450.f, 1550.f);
            y = std::clamp(y + std::sin(heading), 600.f, 1400.f);
            Stamp(tex, int(x), int(y), colour);
        }
    }
    return tex;
}

// Drawn on the first call and shared after that. The benchmarks fetch it before their loops, so
// the drawing time is not measured.
const kap::Texture& Drawing() {
    static kap::Texture tex = MakeDrawing();
    return tex;
}

// ---- reference encoders

using kap::bench::LibpngEncode;

// Highest byte first, the order PNG uses for its numbers: 13 becomes 00 00 00 0D.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
// The length field counts the data alone, while the checksum covers type and data: for IHDR that
// is 13 and 17 bytes. type must have at least four characters; data may be null when size is 0.
void PutChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    PutU32(out, uint32_t(size));
    // An index and not a pointer, because the inserts below may move the buffer.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    PutU32(out, uint32_t(crc32(0, out.data() + start, uInt(size + 4))));
}

// The floor: every row unfiltered in a deflate stored block of its own, written straight into a
// reused buffer, so only copying and the two checksums (adler32 of the rows, crc32 of the chunk)
// are left.
void StoredEncode(const kap::Texture& tex, std::vector<uint8_t>& out) {
    // Clearing keeps the capacity, so repeated calls with the same picture size need no new
    // allocation.
    out.clear();
    out.insert(out.end(), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    // Width and height are filled in below; then come 8 bits per channel and colour type 6, which
    // is RGBA, with no interlacing.
    uint8_t ihdr[13] = {0, 0, 0, 0, 0, 0, 0, 0, 8, 6, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        ihdr[i] = uint8_t(uint32_t(tex.Width()) >> (24 - 8 * i));
        ihdr[4 + i] = uint8_t(uint32_t(tex.Height()) >> (24 - 8 * i));
    }
    PutChunk(out, "IHDR", ihdr, 13);
    // Each row is preceded by its filter byte. A stored block has a 16-bit length, so rowBytes
    // must not exceed 65,535.
    const size_t pitch = tex.Pitch(), rowBytes = pitch + 1;
    // Two bytes of zlib header, five of block header per row, and four of adler32 at the end. For
    // 2000 rows with a pitch of 8000 that is 2 + 2000 * 8006 + 4 = 16,012,006.
    const size_t idatSize = 2 + size_t(tex.Height()) * (5 + rowBytes) + 4;
    const size_t idat = out.size();
    // The 8 is for the chunk's length and type, the last 4 for its crc32. The pointer is taken
    // after this resize, which may move the buffer, and is not used again once IEND is appended.
    out.resize(idat + 8 + idatSize + 4);
    uint8_t* p = out.data() + idat;
    auto be32 = [](uint8_t* at, uint32_t v) {
        for (int i = 0; i < 4; ++i) at[i] = uint8_t(v >> (24 - 8 * i));
    };
    be32(p, uint32_t(idatSize));
    std::memcpy(p + 4, "IDAT", 4);
    uint8_t* z = p + 8;
    *z++ = 0x78;
    *z++ = 0x01;
    uLong adler = 1;
    const uint8_t filter = 0;
    // The first byte of a block is 1 only on the last row, which ends the deflate stream. Then the
    // length and its complement follow, low byte first: 8001 is 41 1F, then BE E0.
    for (int y = 0; y < tex.Height(); ++y) {
        *z++ = y + 1 == tex.Height() ? 1 : 0;
        *z++ = uint8_t(rowBytes);
        *z++ = uint8_t(rowBytes >> 8);
        *z++ = uint8_t(~rowBytes);
        *z++ = uint8_t(~rowBytes >> 8);
        *z++ = filter;
        std::memcpy(z, tex.Data() + size_t(y) * pitch, pitch);
        // The zlib checksum runs over the uncompressed data, so the filter byte goes in before its
        // row and the block headers stay out.
        adler = adler32(adler32(adler, &filter, 1), z, uInt(pitch));
        z += pitch;
    }
    // This has to be written before the crc32 below, which covers the chunk type and the whole
    // zlib stream including these four bytes.
    be32(z, uint32_t(adler));
    be32(z + 4, uint32_t(crc32(0, p + 4, uInt(4 + idatSize))));
    PutChunk(out, "IEND", nullptr, 0);
}

std::vector<uint8_t> StoredEncode(const kap::Texture& tex) {
    std::vector<uint8_t> out;
    StoredEncode(tex, out);
    return out;
}

// Decodes with libpng, to check that our files read back the same with the other decoder too.
bool LibpngDecodesTo(const std::vector<uint8_t>& png, const kap::Texture& expected) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    // Set after the header is read, because that call fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. The row stride of 0 below asks for rows without
    // padding.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    png_image_free(&image);
    // The dimensions are compared first, so memcmp does not run past the end of a smaller decoded
    // picture.
    return ok && int(image.width) == expected.Width() && int(image.height) == expected.Height() &&
           std::memcmp(pixels.data(), expected.Data(), expected.SizeBytes()) == 0;
}

// Encodes once and keeps the size. SizeCounters asks for it after the timed loop, so this extra
// encoding does not count towards a benchmark's time.
size_t LibpngDefaultSize() {
    static size_t size = LibpngEncode(Drawing(), -1, true).size();
    return size;
}

void SizeCounters(benchmark::State& state, size_t bytes) {
    state.counters["bytes"] = double(bytes);
    state.counters["vs_libpng_size"] = double(bytes) / double(LibpngDefaultSize());
}

void BM_EncodePng_Ours(benchmark::State& state) {
    const kap::Texture& tex = Drawing();
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = kap::EncodePng(tex);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    SizeCounters(state, bytes);
}
BENCHMARK(BM_EncodePng_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodePng_LibpngDefault(benchmark::State& state) {
    const kap::Texture& tex = Drawing();
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = LibpngEncode(tex, -1, true);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    SizeCounters(state, bytes);
}
BENCHMARK(BM_EncodePng_LibpngDefault)->Unit(benchmark::kMillisecond)->UseRealTime();

// Shown in the table only; main prints no ratio for it.
void BM_EncodePng_LibpngLevel1NoFilter(benchmark::State& state) {
    const kap::Texture& tex = Drawing();
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> png = LibpngEncode(tex, 1, false);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    SizeCounters(state, bytes);
}
BENCHMARK(BM_EncodePng_LibpngLevel1NoFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EncodePng_Stored(benchmark::State& state) {
    const kap::Texture& tex = Drawing();
    // Lives outside the loop, so only the first iteration has to grow it. The encoders above
    // return a new vector each time.
    std::vector<uint8_t> png;
    for (auto _ : state) {
        StoredEncode(tex, png);
        benchmark::DoNotOptimize(png.data());
    }
    SizeCounters(state, png.size());
}
BENCHMARK(BM_EncodePng_Stored)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodePng(benchmark::State& state) {
    std::vector<uint8_t> png = kap::EncodePng(Drawing());
    for (auto _ : state) {
        auto image = kap::DecodePng(png);
        // The result is used without a check because main has already stopped the program if this
        // same picture did not decode.
        benchmark::DoNotOptimize(image->rgba.data());
    }
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- clearing

void BM_Clear_Texture(benchmark::State& state) {
    kap::Texture tex(kSize, kSize);
    for (auto _ : state) {
        tex.Clear();
        benchmark::DoNotOptimize(tex.MutableData());
        // Makes the compiler assume the pixels are read, so it cannot drop the clearing as unused
        // work.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tex.SizeBytes()));
}
BENCHMARK(BM_Clear_Texture)->Unit(benchmark::kMicrosecond);

void BM_Clear_Memset(benchmark::State& state) {
    // Filling with 1 touches the memory before the timing starts, so the first memset does not pay
    // for fresh pages.
    std::vector<uint8_t> bytes(size_t(kSize) * kSize * 4, 1);
    for (auto _ : state) {
        std::memset(bytes.data(), 0, bytes.size());
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_Clear_Memset)->Unit(benchmark::kMicrosecond);

void BM_Fill_Colour(benchmark::State& state) {
    kap::Texture tex(kSize, kSize);
    for (auto _ : state) {
        // The four bytes differ, so a plain memset of one byte value cannot do this fill.
        tex.Fill({255, 237, 0, 160});
        benchmark::DoNotOptimize(tex.MutableData());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(tex.SizeBytes()));
}
BENCHMARK(BM_Fill_Colour)->Unit(benchmark::kMicrosecond);

// ---- uploading to a real SDL software renderer

using kap::bench::SdlUploader;

// The picture's texture on the renderer.
struct SdlTarget : kap::bench::SdlTarget {
    SdlTarget() : kap::bench::SdlTarget(kSize, SDL_TEXTUREACCESS_STREAMING) {}
};

// One frame of painting: a 20 x 20 patch at a place that moves every frame.
void PaintPatch(kap::Texture& tex, int frame) {
    // The patch ends at 1898 at most, inside the picture. Frame 50 lands at x = 100 + 1850 % 1780
    // = 170 and y = 100 + 2650 % 1780 = 970. One step moves it further than its own width, so
    // successive patches do not overlap.
    int x0 = 100 + (frame * 37) % 1780, y0 = 100 + (frame * 53) % 1780;
    kap::Color32 c{uint8_t(frame), 200, 40, 160};
    for (int y = y0; y < y0 + 20; ++y)
        for (int x = x0; x < x0 + 20; ++x) tex.SetPixel(x, y, c);
}

void BM_Upload_DirtyRect(benchmark::State& state) {
    SdlTarget target;
    if (!target.Ready(state))
        return;
    kap::Texture tex(kSize, kSize);
    SdlUploader uploader(target.texture);
    kap::UploadDirty(tex, uploader); // the first upload sends everything
    int frame = 0;
    // Painting is timed here and in BM_Upload_Full alike, so their ratio includes it. The patch is
    // 1,600 bytes against 16,000,000 for the whole picture.
    for (auto _ : state) {
        PaintPatch(tex, frame++);
        kap::UploadDirty(tex, uploader);
    }
}
BENCHMARK(BM_Upload_DirtyRect)->Unit(benchmark::kMicrosecond);

void BM_Upload_Full(benchmark::State& state) {
    SdlTarget target;
    if (!target.Ready(state))
        return;
    kap::Texture tex(kSize, kSize);
    SdlUploader uploader(target.texture);
    int frame = 0;
    for (auto _ : state) {
        PaintPatch(tex, frame++);
        // The record of changes is taken and dropped; the upload below sends the whole picture
        // regardless.
        tex.TakeDirty();
        uploader.Upload(tex, {0, 0, kSize, kSize});
    }
}
BENCHMARK(BM_Upload_Full)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Stores seconds per iteration: 250 in a run measured in milliseconds is divided by 1000 to
    // give 0.25. Failed runs and aggregates are left out, and with repetitions the last one
    // replaces those before it.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds_[run.benchmark_name()] = run.GetAdjustedRealTime() /
                                                 benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        // The base class prints the table, so without this call the results would not be shown.
        ConsoleReporter::ReportRuns(runs);
    }
    // Prints a's time divided by b's, so a value above 1 means b is faster. If either did not run,
    // for example because of a benchmark filter, the line is left out.
    void PrintRatio(const char* label, const std::string& a, const std::string& b) const {
        auto ia = Find(a), ib = Find(b);
        if (ia < 0 || ib < 0) return;
        std::printf("%-48s %8.2fx\n", label, ia / ib);
    }

private:
    // Matches by prefix because the library adds suffixes such as "/real_time" to the names. The
    // first match in alphabetical order wins, so a prefix shared by two benchmarks would be
    // ambiguous. Times are not negative, which leaves -1 free to mean not found.
    double Find(const std::string& prefix) const {
        for (const auto& [name, s] : seconds_)
            if (name.rfind(prefix, 0) == 0) return s;
        return -1;
    }
    std::map<std::string, double> seconds_;
};

} // namespace

int main(int argc, char** argv) {
    // Needed because SDL_MAIN_HANDLED keeps SDL from supplying its own main; it has to come before
    // SDL is initialised.
    SDL_SetMainReady();
    benchmark::Initialize(&argc, argv);

    // Our files must read back exactly with both decoders before their speed means anything.
    const kap::Texture& drawing = Drawing();
    std::vector<uint8_t> ours = kap::EncodePng(drawing);
    auto decoded = kap::DecodePng(ours);
    if (!decoded || std::memcmp(decoded->rgba.data(), drawing.Data(), drawing.SizeBytes()) != 0 ||
        !LibpngDecodesTo(ours, drawing) || !LibpngDecodesTo(StoredEncode(drawing), drawing)) {
        std::fprintf(stderr, "gfx_bench: a PNG written here does not decode to the source picture\n");
        return 1;
    }
    // Counts how empty the drawing really is, so the printed figures show whether it still matches
    // the load described at the top. A row counts as empty only if all its pixels have alpha 0.
    size_t transparent = 0, emptyRows = 0;
    for (int y = 0; y < drawing.Height(); ++y) {
        bool empty = true;
        for (int x = 0; x < drawing.Width(); ++x) {
            bool clear = drawing.GetPixel(x, y).a == 0;
            transparent += clear;
            empty = empty && clear;
        }
        emptyRows += empty;
    }
    std::printf("drawing: %.1f%% of pixels transparent, %.1f%% of rows empty\n",
                100.0 * double(transparent) / (double(kSize) * kSize), 100.0 * double(emptyRows) / kSize);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("encode: libpng default / ours (goal >= 8)", "BM_EncodePng_LibpngDefault", "BM_EncodePng_Ours");
    reporter.PrintRatio("encode: ours / stored floor", "BM_EncodePng_Ours", "BM_EncodePng_Stored");
    // Computed from the files themselves and not from the reporter, so it is printed even when a
    // filter skips the encoders.
    std::printf("%-48s %8.2fx\n", "size: ours / libpng default (goal <= 1.3)",
                double(ours.size()) / double(LibpngDefaultSize()));
    reporter.PrintRatio("upload: full / dirty rectangle (goal >= 50)", "BM_Upload_Full", "BM_Upload_DirtyRect");
    reporter.PrintRatio("clear: texture / memset (goal <= 2)", "BM_Clear_Texture", "BM_Clear_Memset");
    benchmark::Shutdown();
    // The goals are only printed: a missed one does not change the exit code.
    return 0;
}
