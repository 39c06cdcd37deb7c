/*
 * Checks how a clip keeps interleaved samples and reports its size. Clips come from Create, which
 * checks its numbers and returns silence, or from the constructor, which takes finished samples;
 * SetData and GetData then copy floats from an offset. Offsets count frames while the vectors
 * count single floats, so the channel count converts between them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"

namespace kap {
namespace {

TEST(AudioClip, CreateMakesASilentClipOfTheGivenSize) {
    auto clip = AudioClip::Create("Microphone", 441000, 1, 44100);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "Microphone");
    EXPECT_EQ(clip->Frames(), 441000);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_FLOAT_EQ(clip->Length(), 10.0f);
    EXPECT_EQ(clip->Samples().size(), 441000u);
    for (float s : clip->Samples())
        ASSERT_EQ(s, 0.0f);

    EXPECT_FALSE(AudioClip::Create("x", -1, 1, 44100));
    EXPECT_FALSE(AudioClip::Create("x", 10, 0, 44100));
    EXPECT_FALSE(AudioClip::Create("x", 10, 1, 0));
    // Zero frames is accepted, unlike -1 above.
    EXPECT_EQ(AudioClip::Create("x", 0, 2, 44100)->Length(), 0.0f);
}

// Five floats over two channels make two whole frames, so the fifth float is dropped.
TEST(AudioClip, StereoFramesAndAPartialTrailingFrame) {
    AudioClip clip("s", 2, 22050, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    EXPECT_EQ(clip.Frames(), 2);
    EXPECT_EQ(clip.Samples().size(), 4u);
    EXPECT_FLOAT_EQ(clip.Length(), 2.0f / 22050.0f);
}

TEST(AudioClip, GetAndSetDataWorkFromAFrameOffsetAndStopAtTheEnd) {
    auto clip = AudioClip::Create("c", 4, 2, 8000); // 8 samples
    uint64_t rev = clip->Revision();
    std::vector<float> in = {1, 2, 3, 4, 5, 6};
    // Frame 2 in stereo is sample 4, which leaves room for 4 floats.
    ASSERT_TRUE(clip->SetData(in, 2)); // frames 2 and 3 get 1..4; 5 and 6 fall off the end
    EXPECT_GT(clip->Revision(), rev);
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4}));

    std::vector<float> out(6, -9.0f);
    ASSERT_TRUE(clip->GetData(out, 1));
    EXPECT_EQ(out, (std::vector<float>{0, 0, 1, 2, 3, 4}));
    ASSERT_TRUE(clip->GetData(out, 3));
    EXPECT_EQ(out, (std::vector<float>{3, 4, 0, 0, 0, 0})); // past the end reads as silence

    EXPECT_FALSE(clip->GetData(out, 5));
    EXPECT_FALSE(clip->GetData(out, -1));
    // A refused read still clears the buffer, which held 3 and 4 before; a refused write leaves
    // the clip as it was.
    EXPECT_EQ(out, std::vector<float>(6, 0.0f));
    EXPECT_FALSE(clip->SetData(in, 5));
    EXPECT_FALSE(clip->SetData(in, -1));
    EXPECT_EQ(clip->Samples(), (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 4}));
}

} // namespace
} // namespace kap
