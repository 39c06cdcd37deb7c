/*
 * Runs the silent device and the SDL device through the same calls: Play returns a voice id, and
 * that id is then used to query, adjust or stop the voice. The silent device moves only when
 * Update is called, so its tests step time by hand and compare exact positions and records. The
 * SDL device plays in real time, so its test polls against a deadline instead. The last test
 * covers the path from one to the other, when no output can be opened.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/platform/Log.h"
#include "engine/platform/StderrCapture.h"

namespace kap {
namespace {

// Builds a mono square wave of amplitude 0.2 whose sign flips every 50 samples, so one period is
// 100 samples, or 441 Hz at this rate. The frame count is truncated: 0.05 s gives 2205 frames.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    int frames = static_cast<int>(seconds * 44100);
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = 0.2f * static_cast<float>((i / 50) % 2 ? 1 : -1);
    return std::make_shared<AudioClip>(name, 1, 44100, std::move(samples));
}

TEST(NullAudioDevice, RecordsEveryPlayWithTheListenerVolumeOfThatMoment) {
    NullAudioDevice device;
    auto click = Tone("click", 0.05f);
    int a = device.Play(click, 0.8f, AudioLoop::No);
    device.SetListenerVolume(0.0f); // the sound switch turned off
    // A play at listener volume 0 still gets a voice and a record, so a test can see sounds that
    // nobody would hear.
    int b = device.Play(Tone("atmo_meer", 10), 0.75f, true);
    // The listener volume is clamped to 1, which is what the third record shows.
    device.SetListenerVolume(3.0f);
    int c = device.Play(click, 2.0f, false);
    // A null clip yields 0, which is no valid voice id, and leaves no record; the count below
    // stays at 3.
    EXPECT_EQ(device.Play(nullptr, 1.0f, false), 0);

    EXPECT_GT(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    ASSERT_EQ(device.plays.size(), 3u);
    EXPECT_EQ(device.plays[0].clip, "click");
    EXPECT_FLOAT_EQ(device.plays[0].volume, 0.8f);
    EXPECT_FALSE(device.plays[0].loop);
    EXPECT_FLOAT_EQ(device.plays[0].listenerVolume, 1.0f);
    EXPECT_EQ(device.plays[1].clip, "atmo_meer");
    EXPECT_TRUE(device.plays[1].loop);
    EXPECT_FLOAT_EQ(device.plays[1].listenerVolume, 0.0f);
    EXPECT_EQ(device.plays[1].voice, b);
    EXPECT_FLOAT_EQ(device.plays[2].volume, 1.0f); // clamped
    EXPECT_FLOAT_EQ(device.plays[2].listenerVolume, 1.0f);
    EXPECT_FLOAT_EQ(device.ListenerVolume(), 1.0f);
}

TEST(NullAudioDevice, VoicesEndAfterTheirClipUnlessLooping) {
    NullAudioDevice device;
    int shortVoice = device.Play(Tone("pop", 0.1f), 1, false);
    int loopVoice = device.Play(Tone("music_loop", 0.1f), 1, true);
    int stopped = device.Play(Tone("tap", 5), 1, false);
    // With no samples there is nothing to repeat, so the voice is over at once even though it
    // loops. The play is still recorded and still returns an id.
    int empty = device.Play(std::make_shared<AudioClip>("empty", 1, 44100, std::vector<float>{}), 1, true);
    EXPECT_GT(empty, 0);
    EXPECT_FALSE(device.IsPlaying(empty));
    EXPECT_EQ(device.plays.size(), 4u);

    device.Update(1.0f / 60);
    EXPECT_TRUE(device.IsPlaying(shortVoice));
    device.Stop(stopped);
    // Stopping a voice twice, or stopping an id that was never handed out, has no effect on the
    // other voices.
    device.Stop(stopped);
    device.Stop(9999);
    EXPECT_FALSE(device.IsPlaying(stopped));
    for (int frame = 0; frame < 6; ++frame) // 7/60 s in all, past the 0.1 s clip
        device.Update(1.0f / 60);
    EXPECT_FALSE(device.IsPlaying(shortVoice));
    EXPECT_TRUE(device.IsPlaying(loopVoice));
    // The loop carries the overshoot into its next pass instead of starting from zero: 0.1167 s
    // played minus one pass of 0.1 s leaves about 0.0167 s.
    EXPECT_NEAR(device.VoiceTime(loopVoice), 7.0f / 60 - 0.1f, 1e-4f);
    EXPECT_EQ(device.PlayingCount(), 1);
    device.StopAll();
    EXPECT_FALSE(device.IsPlaying(loopVoice));
}

TEST(NullAudioDevice, VolumesAreClampedPerVoice) {
    NullAudioDevice device;
    int v = device.Play(Tone("atmo", 1), 0.75f, true);
    // From 0.75 the volume reaches 0 after 15 steps of 0.05; the last five ask for less and are
    // held at 0.
    for (int step = 0; step < 20; ++step)
        device.SetVolume(v, device.VoiceVolume(v) - 0.05f);
    EXPECT_FLOAT_EQ(device.VoiceVolume(v), 0.0f);
    device.SetVolume(v, 7);
    EXPECT_FLOAT_EQ(device.VoiceVolume(v), 1.0f);
    // An unknown voice reads as -1, outside the 0 to 1 range, so it can't be mistaken for a muted
    // one.
    EXPECT_FLOAT_EQ(device.VoiceVolume(12345), -1.0f);
    device.SetListenerVolume(-1);
    EXPECT_FLOAT_EQ(device.ListenerVolume(), 0.0f);
}

// The real mixer on SDL's "dummy" output, which consumes sound in real time without hardware.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    // SDL picks its driver when audio is initialised, so the variable has to be set before Open.
    // The final 1 replaces a value already in the environment.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlAudioDeviceTest, PlaysStopsAndEndsVoices) {
    auto device = SdlAudioDevice::Open();
    ASSERT_TRUE(device) << "the dummy audio driver should always open";
    EXPECT_FALSE(SdlAudioDevice::Open()) << "one output per process";
    EXPECT_GT(device->SampleRate(), 0);

    auto blip = Tone("blip", 0.05f);
    int once = device->Play(blip, 1.0f, false);
    int loop = device->Play(Tone("loop", 0.2f), 0.5f, true);
    int another = device->Play(blip, 0.3f, false); // the cached conversion is shared
    EXPECT_TRUE(device->IsPlaying(loop));
    device->SetVolume(loop, 0.1f);
    device->SetListenerVolume(0.5f);
    EXPECT_FLOAT_EQ(device->ListenerVolume(), 0.5f);

    // The wait depends on real playback, so it is bounded: if a voice never ended, the loop would
    // give up after 5 s and the checks below would fail rather than hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((device->IsPlaying(once) || device->IsPlaying(another)) && std::chrono::steady_clock::now() < deadline) {
        device->Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(device->IsPlaying(once));
    EXPECT_FALSE(device->IsPlaying(another));
    EXPECT_TRUE(device->IsPlaying(loop));
    device->Stop(loop);
    EXPECT_FALSE(device->IsPlaying(loop));

    // More voices than the first channel allocation: the mixer grows.
    // The tone outlasts the loop however slow the machine: every voice is still playing at the check.
    auto many = Tone("many", 30);
    std::vector<int> voices;
    for (int i = 0; i < 40; ++i)
        voices.push_back(device->Play(many, 0.01f, false));
    // Checked only after all 40 have started, so a voice cut off while the mixer grew would show
    // up here.
    for (int v : voices)
        EXPECT_TRUE(device->IsPlaying(v));
    device->StopAll();
    for (int v : voices)
        EXPECT_FALSE(device->IsPlaying(v));
    EXPECT_EQ(device->Play(nullptr, 1, false), 0);
}

TEST_F(SdlAudioDeviceTest, FallsBackToSilenceWhenNoOutputOpens) {
    // Replaces the "dummy" value from SetUp, so that opening fails.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LogCapture log;
    std::vector<std::pair<LogLevel, std::string>> lines;
    // Debug lines are left out, as only the others count towards the single line expected. The
    // sink writes to a local vector by reference and must be removed before that goes away.
    int sink = AddLogSink([&](LogLevel level, std::string_view text) {
        if (level != LogLevel::Debug)
            lines.emplace_back(level, std::string(text));
    });
    // The capture spans just the OpenOrNull call, so noise holds only what was printed while
    // opening.
    StderrCapture printed;
    auto device = SdlAudioDevice::OpenOrNull();
    const std::string noise = printed.Finish();
    ASSERT_TRUE(device);
    EXPECT_TRUE(dynamic_cast<NullAudioDevice*>(device.get()));
    RemoveLogSink(sink);
    // One info line, nothing printed by the sound libraries.
    ASSERT_EQ(lines.size(), 1u) << log.Text();
    EXPECT_EQ(lines[0].first, LogLevel::Info);
    EXPECT_NE(lines[0].second.find("audio: no sound device"), std::string::npos) << lines[0].second;
    EXPECT_NE(lines[0].second.find("running silent"), std::string::npos) << lines[0].second;
    EXPECT_EQ(noise, "");
    // The fallback still hands out valid voice ids, so callers need no special case for silence.
    EXPECT_GT(device->Play(Tone("click", 0.05f), 1, false), 0);
}

} // namespace
} // namespace kap
