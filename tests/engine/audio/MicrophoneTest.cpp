/*
 * Checks recording into a clip with a simulated microphone and with the SDL one. A take goes from
 * permission through Start and repeated Update calls to Clip and Position. TestMicrophone advances
 * by the time passed to Update, so its positions can be worked out beforehand. The SDL tests
 * choose the audio driver through environment variables, which are set before the microphone
 * exists and removed after it is gone, so that later tests are not affected.
 */
#include <gtest/gtest.h>
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "AudioTestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SdlMicrophone.h"
#include "engine/audio/TestMicrophone.h"
#include "engine/platform/Log.h"

namespace kap {
namespace {

// Moves simulated time on without waiting: 60 calls make one second.
void Frames(Microphone& mic, int frames) {
    for (int i = 0; i < frames; ++i)
        mic.Update(1.0f / 60);
}

TEST(TestMicrophone, ATakeStoppedEarlyKeepsItsFullLengthWithSilenceAfter) {
    TestMicrophone mic;
    EXPECT_EQ(mic.Permission(), MicrophonePermission::NotAsked);
    ASSERT_TRUE(mic.RequestPermission());
    ASSERT_TRUE(mic.Start(10, 44100));
    // The clip has its full length as soon as recording starts, 10 * 44100 = 441000 frames. The
    // same object is read again after Stop, so the samples must have been written into it.
    auto clip = mic.Clip();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 441000);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_TRUE(mic.IsRecording());

    Frames(mic, 180); // three seconds
    mic.Stop();
    EXPECT_FALSE(mic.IsRecording());
    int recorded = mic.Position();
    // One sample of slack, because 180 additions of the float 1/60 need not give exactly 3.
    EXPECT_NEAR(recorded, 3 * 44100, 1);
    Frames(mic, 60); // nothing more arrives once stopped
    EXPECT_EQ(mic.Position(), recorded);
    const auto& s = clip->Samples();
    for (int i = 0; i < recorded; i += 97)
        ASSERT_FLOAT_EQ(s[static_cast<size_t>(i)], TestMicrophone::Signal(i, 44100)) << i;
    for (size_t i = static_cast<size_t>(recorded); i < s.size(); ++i)
        ASSERT_EQ(s[i], 0.0f) << i;
}

TEST(TestMicrophone, RecordingStopsByItselfWhenTheClipIsFull) {
    TestMicrophone mic;
    ASSERT_TRUE(mic.Start(1, 44100)); // asks for permission itself
    EXPECT_EQ(mic.Permission(), MicrophonePermission::Granted);
    // 59 frames stay just short of the second and two more pass its end, even with rounding. 61
    // frames would be 61 * 735 = 44835 samples, so the position has to stop at the clip length.
    Frames(mic, 59);
    EXPECT_TRUE(mic.IsRecording());
    Frames(mic, 2);
    EXPECT_FALSE(mic.IsRecording());
    EXPECT_EQ(mic.Position(), 44100);

    // A new start gives a new clip; the old take is left as it was.
    auto first = mic.Clip();
    ASSERT_TRUE(mic.Start(1, 44100));
    EXPECT_NE(mic.Clip(), first);
    EXPECT_EQ(mic.Position(), 0);
    // The old clip still holds its signal, so the second Start neither cleared nor reused it.
    EXPECT_FLOAT_EQ(first->Samples()[100], TestMicrophone::Signal(100, 44100));
}

TEST(TestMicrophone, RefusedAndDeferredPermission) {
    TestMicrophone refused(TestMicrophone::Answer::Refuse);
    LogCapture log;
    EXPECT_FALSE(refused.RequestPermission());
    EXPECT_EQ(refused.Permission(), MicrophonePermission::Refused);
    EXPECT_FALSE(refused.Start(10, 44100));
    EXPECT_FALSE(refused.Clip());
    EXPECT_FALSE(refused.IsRecording());
    EXPECT_TRUE(log.Contains("microphone not allowed")) << log.Text();

    // The reader answers some frames later.
    TestMicrophone deferred(TestMicrophone::Answer::Defer);
    // False only means not granted yet; Permission tells a pending answer from a refusal.
    EXPECT_FALSE(deferred.RequestPermission());
    EXPECT_EQ(deferred.Permission(), MicrophonePermission::Pending);
    EXPECT_FALSE(deferred.Start(10, 44100));
    deferred.AnswerRequest(true);
    EXPECT_EQ(deferred.Permission(), MicrophonePermission::Granted);
    EXPECT_TRUE(deferred.RequestPermission());
    EXPECT_TRUE(deferred.Start(10, 44100));

    TestMicrophone denied(TestMicrophone::Answer::Defer);
    denied.RequestPermission();
    denied.AnswerRequest(false);
    EXPECT_EQ(denied.Permission(), MicrophonePermission::Refused);
    // The later answer must not count as a second request.
    EXPECT_EQ(denied.RequestCount(), 1);
}

TEST(SdlMicrophone, WithoutAMicrophoneEveryRequestIsRefused) {
    SdlMicrophone mic(MicrophoneAccess::Denied);
    LogCapture log;
    EXPECT_FALSE(mic.RequestPermission());
    EXPECT_EQ(mic.Permission(), MicrophonePermission::Refused);
    EXPECT_FALSE(mic.Start(10, 44100));
    EXPECT_FALSE(mic.Clip());
    // With no take running, both calls have nothing to work on and must simply return.
    mic.Update(0.1f);
    mic.Stop();
    EXPECT_TRUE(log.Contains("microphone")) << log.Text();
}

TEST(SdlMicrophone, RefusedWhenNoCaptureDeviceOpens) {
    // An unknown driver name keeps SDL from opening audio, even on a machine with a microphone.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        SdlMicrophone mic;
        LogCapture log;
        EXPECT_FALSE(mic.RequestPermission());
        EXPECT_EQ(mic.Permission(), MicrophonePermission::Refused);
        EXPECT_FALSE(mic.Start(10, 44100));
        // Two messages are accepted, as the failure may show up when audio starts or when a device
        // is looked for.
        EXPECT_TRUE(log.Contains("SDL audio unavailable") || log.Contains("no microphone")) << log.Text();
    }
    unsetenv("SDL_AUDIODRIVER");
}

// Asks which drivers were built into SDL; this works before audio is initialised.
bool HasAudioDriver(const char* name) {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
        if (std::string(SDL_GetAudioDriver(i)) == name)
            return true;
    return false;
}

// SDL's "disk" driver captures from a raw file in the device format: the real capture path,
// fed with samples the test knows.
TEST(SdlMicrophone, RecordsWhatTheCaptureDeviceDelivers) {
    if (!HasAudioDriver("disk"))
        GTEST_SKIP() << "this SDL build has no \"disk\" audio driver, so the capture path cannot be fed";
    test::ScratchDir dir;
    auto input = dir / "mic.raw";
    // Fewer than the 44100 samples of the one-second clip, so the last 14100 must come out as
    // silence.
    const int fed = 30000;
    std::vector<float> samples(fed);
    // The small ramp of period 11 on top of the sine helps dropped or repeated samples show up.
    // The peak stays near 0.61, inside full scale.
    for (int i = 0; i < fed; ++i)
        samples[static_cast<size_t>(i)] = 0.6f * static_cast<float>(std::sin(i * 0.031)) + 0.001f * static_cast<float>(i % 11);
    {
        std::ofstream out(input, std::ios::binary);
        // Raw 4-byte floats without a header. The exact comparison below holds only if the device
        // is opened as mono float and nothing converts the samples on the way.
        out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
    // Waits one millisecond per buffer instead of the buffer's playing time, so the second of
    // audio is fed faster than real time.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    {
        SdlMicrophone mic;
        ASSERT_TRUE(mic.RequestPermission());
        ASSERT_TRUE(mic.Start(1, 44100));
        // If capture stalls, the loop ends after ten seconds and the check after it fails, instead
        // of the test hanging.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (mic.IsRecording() && std::chrono::steady_clock::now() < deadline) {
            // Zero elapsed time on purpose: the take must advance by what the device delivers, not
            // by the clock.
            mic.Update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(mic.IsRecording()) << "the one-second clip should have filled";
        auto clip = mic.Clip();
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->Frames(), 44100);
        EXPECT_EQ(mic.Position(), 44100);
        const auto& got = clip->Samples();
        for (int i = 0; i < fed; ++i)
            ASSERT_EQ(got[static_cast<size_t>(i)], samples[static_cast<size_t>(i)]) << "sample " << i;
        // The file has run out: the device then delivers silence.
        for (size_t i = fed; i < got.size(); ++i)
            ASSERT_EQ(got[i], 0.0f) << "sample " << i;
    }
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILEIN", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"})
        unsetenv(name);
}

} // namespace
} // namespace kap
