// The reader's pictures and recordings, written while the writer is killed with SIGKILL at random
// moments: every time, each file is one whole picture or recording, from the last save the writer
// saw succeed or the one in flight, never a mix or a torn file.

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/WavWriter.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Texture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kap {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 40;
constexpr int kSide = 384;  // big enough that one save takes a while

// Generation g of the picture: every pixel says g, and its rows differ so the file is not trivial.
Texture Picture(int gen) {
    Texture t(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            t.SetPixel(x, y, Color32{uint8_t(gen), uint8_t(gen >> 8), uint8_t(y), uint8_t(x)});
    return t;
}

// Generation g of the recording: its length and its one sample value both say g.
constexpr int kRate = 44100;
int RecordingFrames(int gen) { return kRate / 2 + (gen % 97) * 7; }
float RecordingValue(int gen) { return static_cast<float>(gen % 200 - 100) / 128.0f; }

std::shared_ptr<AudioClip> Recording(int gen) {
    auto clip = AudioClip::Create("space", RecordingFrames(gen), 1, kRate);
    std::vector<float> samples(static_cast<std::size_t>(RecordingFrames(gen)), RecordingValue(gen));
    clip->SetData(samples, 0);
    return clip;
}

// The writer saves a new picture and a new recording per generation and reports each
// generation once both saves returned true.
[[noreturn]] void Writer(const fs::path& folder, int firstGen, int reportFd) {
    for (int gen = firstGen;; ++gen) {
        if (!SavePng(Picture(gen), folder / "ufo.png"))
            _exit(3);
        if (!WriteWav(*Recording(gen), folder / "space.wav"))
            _exit(4);
        if (write(reportFd, &gen, sizeof gen) != sizeof gen)
            _exit(5);
    }
}

// The generation the picture holds, or -1 when it is not one whole picture of one generation.
int PictureGeneration(const fs::path& file) {
    std::shared_ptr<Texture> t = LoadPng(file);
    if (!t || t->Width() != kSide || t->Height() != kSide)
        return -1;
    const Color32 first = t->GetPixel(0, 0);
    const int gen = first.r | (first.g << 8);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Color32 c = t->GetPixel(x, y);
            if (c.r != first.r || c.g != first.g || c.b != uint8_t(y) || c.a != uint8_t(x))
                return -1;
        }
    return gen;
}

// Whether the recording is one whole recording of generation gen.
bool RecordingIs(const fs::path& file, int gen) {
    std::shared_ptr<AudioClip> clip = LoadClip(file);
    if (!clip || clip->Frames() != RecordingFrames(gen))
        return false;
    for (float s : clip->Samples())
        if (std::fabs(s - RecordingValue(gen)) > 1.0f / 16384)
            return false;
    return true;
}

TEST(SaveKill, EverySigkillLeavesWholePicturesAndRecordings) {
    test::TempFolder folder;
    // The writer lives up to three generations' time, so that most kills land inside a save
    // whatever the speed of the machine (or of the sanitizer build).
    long oneGeneration = 0;
    for (int probe = 0; probe < 2; ++probe) {  // the second one, with the caches warm
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(SavePng(Picture(0), folder / "probe.png"));
        ASSERT_TRUE(WriteWav(*Recording(0), folder / "probe.wav"));
        oneGeneration = std::min<long>(
            100000, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    }
    fs::remove(folder / "probe.png");
    fs::remove(folder / "probe.wav");
    std::mt19937 random(20240502);
    std::uniform_int_distribution<long> lifeMicros(0, 3 * oneGeneration);

    int saved = 0;  // the newest generation a writer reported (picture and recording saved)
    int roundsWithProgress = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Writer(folder.Path(), saved + 1, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(lifeMicros(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        int reported = 0, newest = saved;
        while (read(fds[0], &reported, sizeof reported) == sizeof reported)
            newest = std::max(newest, reported);
        close(fds[0]);

        if (newest == 0 && !fs::exists(folder / "ufo.png"))
            continue;  // killed before the very first picture was in place
        const int picture = PictureGeneration(folder / "ufo.png");
        // A reported save is never lost; at most the picture in flight got in as well.
        EXPECT_GE(picture, std::max(newest, 1));
        EXPECT_LE(picture, newest + 1);
        // The recording is saved after the picture of its generation.
        if (newest > 0 || fs::exists(folder / "space.wav")) {
            EXPECT_TRUE(RecordingIs(folder / "space.wav", std::max(newest, 1)) ||
                        (picture == newest + 1 && RecordingIs(folder / "space.wav", newest + 1)))
                << "space.wav is not one whole recording of generation " << newest << " or " << newest + 1;
        }
        if (newest > saved)
            ++roundsWithProgress;
        // The next writer starts again after the last generation saved whole.
        saved = newest;
        if (testing::Test::HasFailure())
            break;
    }
    // Only temporary files (their names start with a dot) may be left by a killed writer.
    for (auto& entry : fs::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "ufo.png" || name == "space.wav" || name.front() == '.') << name;
    }
    EXPECT_GT(roundsWithProgress, kRounds / 8);
    std::printf("%d rounds, %d with new saves, %d generations saved\n", kRounds, roundsWithProgress, saved);
}

} // namespace
} // namespace kap
