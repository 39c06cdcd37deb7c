/*
 * Writes clips with WriteWav and checks the outcome twice over: byte by byte in the finished file,
 * and by reading it back with LoadClip. Each test that touches the disk has its own ScratchDir, so
 * the tests share no files and can run in any order. A failed write has to return false, log a
 * message and leave what was on disk as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/WavWriter.h"
#include "engine/platform/Log.h"

namespace kap {
namespace {

using namespace kap::test;

TEST(WavWriter, ARecorderTakeHasTheFixedHeaderAndSize) {
    ScratchDir dir;
    // A take stopped after 3 seconds still has the full 10 seconds, the rest silent.
    auto clip = AudioClip::Create("Microphone", 441000, 1, 44100);
    // Covers frames 0 to 132299 of 441000; the frames after that are never set and must come out
    // as zeros.
    std::vector<float> recorded(3 * 44100, 0.25f);
    clip->SetData(recorded, 0);
    auto path = dir / "1" / "space.wav"; // the slot folder does not exist yet
    ASSERT_TRUE(WriteWav(*clip, path));

    auto b = ReadBytes(path);
    // 441000 mono frames of 2 bytes are 882000 bytes, plus 44 for the header. The size in the RIFF
    // field leaves out its own first 8 bytes, hence 882036.
    ASSERT_EQ(b.size(), 882044u);
    EXPECT_EQ(Tag(b, 0), "RIFF");
    EXPECT_EQ(Read32(b, 4), 882036u);
    EXPECT_EQ(Read32(b, 4), b.size() - 8);
    EXPECT_EQ(Tag(b, 8), "WAVE");
    EXPECT_EQ(Tag(b, 12), "fmt ");
    EXPECT_EQ(Read32(b, 16), 16u);
    EXPECT_EQ(Read16(b, 20), 1u);
    EXPECT_EQ(Read16(b, 22), 1u);
    EXPECT_EQ(Read32(b, 24), 44100u);
    // Bytes per second, 44100 frames * 1 channel * 2 bytes; the next field is the bytes of one
    // frame, 2.
    EXPECT_EQ(Read32(b, 28), 88200u);
    EXPECT_EQ(Read16(b, 32), 2u);
    EXPECT_EQ(Read16(b, 34), 16u);
    EXPECT_EQ(Tag(b, 36), "data");
    EXPECT_EQ(Read32(b, 40), 882000u);
    EXPECT_EQ(static_cast<int16_t>(Read16(b, 44)), 8191); // 0.25 * 32767 = 8191.75, truncated
    // The last recorded frame and the first silent one sit side by side, so an offset wrong by a
    // single sample shows here.
    EXPECT_EQ(static_cast<int16_t>(Read16(b, 44 + 2 * (3 * 44100 - 1))), 8191);
    EXPECT_EQ(static_cast<int16_t>(Read16(b, 44 + 2 * 3 * 44100)), 0);
    EXPECT_EQ(static_cast<int16_t>(Read16(b, b.size() - 2)), 0);
}

// Both signs use the factor 32767, so -1 gives -32767 and not -32768. Truncation shows at -0.5:
// -16383.5 becomes -16383, where rounding down would give -16384. Infinity is treated like NaN and
// gives 0; it is not clamped to full scale.
TEST(WavWriter, SamplesAreScaledBy32767AndTruncatedTowardsZero) {
    struct Case {
        float in;
        int16_t out;
    } cases[] = {
        {0.0f, 0},          {1.0f, 32767},       {-1.0f, -32767},   {0.5f, 16383},   {-0.5f, -16383},
        {0.99999f, 32766},  {-0.99999f, -32766}, {1e-5f, 0},        {-1e-5f, 0},
        // Out of range is clamped rather than wrapped round to the other sign.
        {1.5f, 32767},      {-7.0f, -32767},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WavSampleFromFloat(c.in), c.out) << c.in;
}

TEST(WavWriter, RoundTripsThroughTheLoader) {
    ScratchDir dir;
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        std::vector<float> samples;
        // Counts samples, not frames. In stereo, neighbouring samples belong to different channels
        // and differ, so swapped channels would be noticed.
        for (int i = 0; i < 1000 * channels; ++i)
            samples.push_back(static_cast<float>(std::sin(i * 0.05) * 0.9));
        AudioClip clip("take", channels, 22050, samples);
        auto path = dir / ("take" + std::to_string(channels) + ".wav");
        ASSERT_TRUE(WriteWav(clip, path));
        auto back = LoadClip(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Channels(), channels);
        EXPECT_EQ(back->SampleRate(), 22050);
        ASSERT_EQ(back->Frames(), 1000);
        EXPECT_EQ(ReadBytes(path).size(), 44u + 2000u * static_cast<unsigned>(channels));
        // Truncation loses up to one step of 1/32767; the second step of tolerance is room for the
        // conversion back to float.
        for (size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(back->Samples()[i], samples[i], 2.0f / 32767.0f) << i;
    }
}

TEST(WavWriter, ReplacesWholeAndKeepsTheOldFileWhenWritingFails) {
    ScratchDir dir;
    auto path = dir / "space.wav";
    AudioClip first("a", 1, 44100, std::vector<float>(100, 0.5f));
    AudioClip second("b", 1, 44100, std::vector<float>(10, -0.5f));
    ASSERT_TRUE(WriteWav(first, path));
    ASSERT_TRUE(WriteWav(second, path));
    // The second clip is the shorter one: 64 bytes against 244. Writing over the old file without
    // cutting it would leave the longer size.
    EXPECT_EQ(ReadBytes(path).size(), 44u + 20u);
    // Only the file itself is left: no temporary files.
    int entries = 0;
    // Has to run before the folder taken.wav is made below, as folders count as entries too.
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    EXPECT_EQ(entries, 1);

    // A folder stands where the file should go: the write fails, is logged, nothing is lost.
    std::filesystem::create_directories(dir / "taken.wav" / "inside");
    test::WriteBytes(dir / "taken.wav" / "inside" / "keep", {1, 2, 3});
    LogCapture log;
    EXPECT_FALSE(WriteWav(first, dir / "taken.wav"));
    EXPECT_TRUE(log.Contains("cannot write")) << log.Text();
    EXPECT_EQ(ReadBytes(dir / "taken.wav" / "inside" / "keep").size(), 3u);

    // A file stands where the folder should be.
    log.Clear();
    // Here path is the file written above, so no folder can be created under that name. The file
    // must still hold the second clip afterwards.
    EXPECT_FALSE(WriteWav(first, path / "x.wav"));
    EXPECT_TRUE(log.Contains("cannot write")) << log.Text();
    EXPECT_EQ(ReadBytes(path).size(), 44u + 20u);
}

} // namespace
} // namespace kap
