// The directory packer on a save slot's folder: four 2000 x 2000 drawings as the game writes them
// and two ten-second recordings (882,044 bytes each), packed and unpacked, side by side with
// gzip -6 and gzip -d on the same bytes.
//
// Prints the usual benchmark table and then the ratios the goals are stated in. Packing uses one
// thread per processor unless KAPITEL_PACK_THREADS says otherwise; the "threads:N" runs pin it.

#include "Zipper.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Texture.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSize = 2000;

// A child's drawing: round chalk strokes of six colours wandering over the middle of the board.
std::vector<uint8_t> MakeDrawingPng(unsigned seed) {
    static const uint8_t kChalk[6][3] = {{255, 0, 0}, {255, 237, 0}, {8, 112, 13}, {255, 255, 255}, {255, 129, 0}, {0, 0, 255}};
    kap::Texture tex(kSize, kSize);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> uni(0, 1);
    for (int stroke = 0; stroke < 40; ++stroke) {
        const uint8_t* c = kChalk[rng() % 6];
        float x = 400 + uni(rng) * 1200, y = 400 + uni(rng) * 1200, heading = uni(rng) * 6.283f;
        int radius = 4 + static_cast<int>(rng() % 10);
        for (int step = 0; step < 500; ++step) {
            heading += (uni(rng) - 0.5f) * 0.3f;
            x = std::clamp(x + 2 * std::cos(heading), 300.f, 1700.f);
            y = std::clamp(y + 2 * std::sin(heading), 300.f, 1700.f);
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    int d2 = dx * dx + dy * dy;
                    if (d2 > radius * radius)
                        continue;
                    // A soft edge, as the board's brush leaves it.
                    uint8_t a = d2 > (radius - 1) * (radius - 1) ? 140 : 255;
                    tex.SetPixel(static_cast<int>(x) + dx, static_cast<int>(y) + dy, {c[0], c[1], c[2], a});
                }
        }
    }
    return kap::EncodePng(tex);
}

// Ten seconds of a microphone recording at 44100 Hz, 16-bit mono: a voice-like sound in
// syllables over a noise floor.
std::vector<uint8_t> MakeRecording(unsigned seed) {
    const int rate = 44100, samples = rate * 10;
    std::vector<uint8_t> wav(44 + 2 * static_cast<size_t>(samples));
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) wav[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        wav[at] = static_cast<uint8_t>(v);
        wav[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    std::copy_n("RIFF", 4, wav.begin());
    put32(4, static_cast<uint32_t>(wav.size() - 8));
    std::copy_n("WAVEfmt ", 8, wav.begin() + 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::copy_n("data", 4, wav.begin() + 36);
    put32(40, static_cast<uint32_t>(2 * samples));
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0, 1);
    double phase = 0;
    for (int i = 0; i < samples; ++i) {
        double t = double(i) / rate;
        double pitch = 140 + 40 * std::sin(2 * M_PI * 0.3 * t + seed);
        phase += 2 * M_PI * pitch / rate;
        double syllable = std::max(0.0, std::sin(2 * M_PI * 3.7 * t));
        double voice = syllable * (0.5 * std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase) +
                                   0.06 * std::sin(5 * phase));
        double s = 0.4 * voice + 0.004 * noise(rng);
        put16(44 + 2 * static_cast<size_t>(i), static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767))));
    }
    return wav;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint64_t SizeOf(const fs::path& path) { return fs::file_size(path); }

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Writes a slot folder: the four drawings and the two recordings, drawn from `seed`.
void WriteSlot(const fs::path& slot, unsigned seed) {
    fs::create_directories(slot);
    const char* pictures[] = {"ufo.png", "projektil.png", "tanne.png", "eichhorn.png"};
    for (unsigned i = 0; i < 4; ++i)
        WriteBytes(slot / pictures[i], MakeDrawingPng(seed * 10 + 11 + i));
    WriteBytes(slot / "space.wav", MakeRecording(seed * 2 + 1));
    WriteBytes(slot / "baum.wav", MakeRecording(seed * 2 + 2));
}

uint64_t FolderBytes(const fs::path& folder) {
    uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            total += entry.file_size();
    return total;
}

// "--make-folder DIR BYTES": slot folders DIR/1, DIR/2, ... until they hold BYTES. The first
// eight are drawn and recorded anew; the rest are copies of them (the packer reads every byte of
// a copy as it does of the first), which keeps a 1 GB folder a matter of seconds.
int MakeFolder(const fs::path& dir, uint64_t bytes) {
    constexpr unsigned kDrawn = 8;
    uint64_t total = 0;
    for (unsigned n = 1; total < bytes || n == 1; ++n) {
        fs::path slot = dir / std::to_string(n);
        if (n <= kDrawn)
            WriteSlot(slot, n);
        else
            fs::copy(dir / std::to_string((n - 1) % kDrawn + 1), slot, fs::copy_options::recursive);
        total += FolderBytes(slot);
    }
    std::printf("%s: %llu bytes\n", dir.c_str(), static_cast<unsigned long long>(total));
    return 0;
}

struct Fixture {
    fs::path root;
    fs::path slot;       // the folder that is packed
    fs::path package;    // our package of it
    fs::path raw;        // the package's uncompressed content: the bytes gzip gets
    fs::path gzipped;    // raw through gzip -6
    uint64_t rawSize = 0;

    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "kapitel-pack-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        slot = root / "1";
        WriteSlot(slot, 0);
        package = root / "slot.kpk";
        raw = root / "slot.raw";
        gzipped = root / "slot.raw.gz";
        kap::Zipper::Program::CompressDirectory(slot, package);
        Run("gzip -dc '" + package.string() + "' > '" + raw.string() + "'");
        Run("gzip -6 -c '" + raw.string() + "' > '" + gzipped.string() + "'");
        rawSize = SizeOf(raw);
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Fixture& Slot() {
    static Fixture fixture;
    return fixture;
}

void BM_Pack(benchmark::State& state) {
    Fixture& f = Slot();
    std::string threads = std::to_string(state.range(0));
    if (state.range(0) > 0)
        setenv("KAPITEL_PACK_THREADS", threads.c_str(), 1);
    fs::path out = f.root / "bench.kpk";
    for (auto _ : state)
        kap::Zipper::Program::CompressDirectory(f.slot, out);
    unsetenv("KAPITEL_PACK_THREADS");
    state.counters["size/gzip-6"] = double(SizeOf(out)) / double(SizeOf(f.gzipped));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.rawSize));
}
BENCHMARK(BM_Pack)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->ArgName("threads");

// The same with zlib's deflate in place of libdeflate (KAPITEL_PACK_DEFLATE=zlib).
void BM_PackZlib(benchmark::State& state) {
    setenv("KAPITEL_PACK_DEFLATE", "zlib", 1);
    BM_Pack(state);
    unsetenv("KAPITEL_PACK_DEFLATE");
}
BENCHMARK(BM_PackZlib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->ArgName("threads");

void BM_Gzip6(benchmark::State& state) {
    Fixture& f = Slot();
    std::string command = "gzip -6 -c '" + f.raw.string() + "' > '" + (f.root / "bench.gz").string() + "'";
    for (auto _ : state)
        if (!Run(command))
            state.SkipWithError("gzip failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.rawSize));
}
BENCHMARK(BM_Gzip6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Unpack(benchmark::State& state) {
    Fixture& f = Slot();
    fs::path out = f.root / "unpacked";
    for (auto _ : state)
        kap::Zipper::Program::DecompressToDirectory(f.package, out);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.rawSize));
}
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unpacking without flushing each file to the disk before it takes its name: what is left when
// the disk is busy with others' writes, and the same work gzip -d does (it flushes nothing).
void BM_UnpackUnflushed(benchmark::State& state) {
    Fixture& f = Slot();
    fs::path out = f.root / "unpacked-unflushed";
    for (auto _ : state) {
        int fd = ::open(f.package.c_str(), O_RDONLY | O_CLOEXEC);
        kap::pack::GzipReader reader(fd, kap::pack::UnpackLimit());
        kap::pack::TargetFolder folder(out, {.flush = false});
        while (kap::Zipper::Program::DecompressFile(folder, reader)) {
        }
        folder.Finish();
        ::close(fd);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.rawSize));
}
BENCHMARK(BM_UnpackUnflushed)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GzipD(benchmark::State& state) {
    Fixture& f = Slot();
    std::string command = "gzip -d -c '" + f.package.string() + "' > '" + (f.root / "bench.raw").string() + "'";
    for (auto _ : state)
        if (!Run(command))
            state.SkipWithError("gzip failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.rawSize));
}
BENCHMARK(BM_GzipD)->Unit(benchmark::kMillisecond)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median of the repetitions stands for the run.
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            double s = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.str()] = s;
            else if (run.run_type == Run::RT_Iteration)
                seconds_[run.benchmark_name()] = s;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatio(const std::string& label, const std::string& a, const std::string& b) const {
        auto ia = Find(a), ib = Find(b);
        if (ia < 0 || ib < 0) return;
        std::printf("%-56s %8.2fx\n", label.c_str(), ia / ib);
    }

private:
    double Find(const std::string& prefix) const {
        for (const auto* times : {&medians_, &seconds_})
            for (const auto& [name, s] : *times)
                if (name.rfind(prefix, 0) == 0) return s;
        return -1;
    }
    std::map<std::string, double> seconds_, medians_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--make-folder")
        return MakeFolder(argv[2], std::strtoull(argv[3], nullptr, 10));
    benchmark::Initialize(&argc, argv);
    Fixture& f = Slot();
    std::printf("slot folder: %llu bytes of records; package %llu bytes, gzip -6 %llu bytes; %u processors\n",
                static_cast<unsigned long long>(f.rawSize), static_cast<unsigned long long>(SizeOf(f.package)),
                static_cast<unsigned long long>(SizeOf(f.gzipped)), std::thread::hardware_concurrency());
    for (const auto& entry : fs::directory_iterator(f.slot))
        std::printf("  %-14s %9llu bytes\n", entry.path().filename().c_str(),
                    static_cast<unsigned long long>(entry.file_size()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("pack: gzip -6 / ours, all processors (goal >= 2.5)", "BM_Gzip6", "BM_Pack/threads:0");
    for (const char* n : {"1", "2", "4"})
        reporter.PrintRatio(std::string("pack: gzip -6 / ours, ") + n + " thread(s)", "BM_Gzip6",
                            std::string("BM_Pack/threads:") + n);
    reporter.PrintRatio("pack: gzip -6 / ours with zlib, all processors", "BM_Gzip6", "BM_PackZlib/threads:0");
    reporter.PrintRatio("pack: gzip -6 / ours with zlib, 1 thread", "BM_Gzip6", "BM_PackZlib/threads:1");
    std::printf("%-56s %8.4f\n", "size: ours / gzip -6 (goal <= 1.01)",
                double(SizeOf(f.package)) / double(SizeOf(f.gzipped)));
    reporter.PrintRatio("unpack: gzip -d / ours (goal >= 1)", "BM_GzipD", "BM_Unpack/");
    reporter.PrintRatio("unpack: gzip -d / ours, files not flushed", "BM_GzipD", "BM_UnpackUnflushed");
    benchmark::Shutdown();
    return 0;
}
