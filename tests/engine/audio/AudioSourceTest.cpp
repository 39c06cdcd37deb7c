/*
 * Drives audio sources inside a real engine while a recording device stands in for the output. A
 * source starts voices through engine.services.audio, and the tests read the results back from the
 * device's play records, voice volumes and playing count. The sources follow their object's life:
 * waking or enabling can start the clip, and disabling or destroying ends it. Most time-dependent
 * checks go through Frame, which moves engine and device together. The last tests bring in clips
 * from files, scene content and calls by name.
 */
#include "engine/audio/AudioClasses.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/content/SceneLoader.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/tasks/Sequence.h"

#include "AudioTestUtil.h"

#include <gtest/gtest.h>

namespace kap {
namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    // The class registry is shared by the whole process, so registering once per suite is enough.
    static void SetUpTestSuite() { RegisterAudioClasses(); }
    void SetUp() override { engine.services.audio = &device; }
    // The engine steps first, so a volume that a source passes on during its update reaches the
    // voice before the device moves on by the same 1/60 s.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine.Step(1.0f / 60);
            device.Update(1.0f / 60);
        }
    }
    // An inactive object with a source, so the test sets it up before it wakes.
    AudioSource& MakeSource(const std::string& name = "Source") {
        Object& o = engine.CreateRoot(name);
        o.SetActive(false);
        auto& s = o.AddComponent<AudioSource>();
        s.SetClip(beep);
        return s;
    }

    // Declared before the engine, so it outlives every source.
    NullAudioDevice device;
    Engine engine;
    std::shared_ptr<AudioClip> beep = AudioClip::Create("beep", 44100, 1, 44100);  // one second
    // 4410 frames at 44100 Hz last 0.1 s, short enough to run out within a few frames.
    std::shared_ptr<AudioClip> blip = AudioClip::Create("blip", 4410, 1, 44100);
};

TEST_F(AudioSourceTest, EnablingPlaysWhenPlayOnAwake) {
    for (bool playOnAwake : {true, false}) {
        SCOPED_TRACE(playOnAwake ? "playOnAwake" : "not playOnAwake");
        // Both passes share one device, so the first pass's records must go or the counts below
        // would include them.
        device.plays.clear();
        AudioSource& s = MakeSource();
        s.playOnAwake = playOnAwake;
        s.volume = 0.6f;
        EXPECT_TRUE(device.plays.empty()) << "an inactive source plays nothing";
        s.GetObject().SetActive(true);
        EXPECT_EQ(s.IsPlaying(), playOnAwake);
        if (playOnAwake) {
            ASSERT_EQ(device.plays.size(), 1u);
            EXPECT_EQ(device.plays[0].clip, "beep");
            EXPECT_FLOAT_EQ(device.plays[0].volume, 0.6f);
        }
        // Enabling the source again (content's "PlayMyAudio") starts it again.
        s.SetEnabled(false);
        EXPECT_FALSE(s.IsPlaying());
        s.SetEnabled(true);
        EXPECT_EQ(s.IsPlaying(), playOnAwake);
        // With playOnAwake there is one play for waking and one for enabling again; without it
        // neither starts anything.
        EXPECT_EQ(device.plays.size(), playOnAwake ? 2u : 0u);
        // Play works either way.
        s.Play();
        EXPECT_TRUE(s.IsPlaying());
        EXPECT_EQ(device.PlayingCount(), 1) << "playing again restarts rather than doubles";
        // DestroyNow acts without a frame in between, so the voice must be gone on the next line
        // and the second pass starts from silence.
        engine.DestroyNow(&s.GetObject());
        EXPECT_EQ(device.PlayingCount(), 0);
    }
}

TEST_F(AudioSourceTest, EveryWayOfSwitchingOffStopsTheSound) {
    struct Case {
        const char* name;
        std::function<void(AudioSource&)> off;
    };
    const Case cases[] = {
        {"Stop", [](AudioSource& s) { s.Stop(); }},
        {"disabled", [](AudioSource& s) { s.SetEnabled(false); }},
        {"object deactivated", [](AudioSource& s) { s.GetObject().SetActive(false); }},
        {"parent deactivated", [](AudioSource& s) { s.GetObject().Parent()->SetActive(false); }},
        {"object destroyed", [this](AudioSource& s) { engine.Destroy(&s.GetObject()); }},
        {"screen replaced", [this](AudioSource&) { engine.NewEmptyScene("Other"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object& parent = engine.CreateRoot("Parent");
        Object& o = parent.CreateChild("Source");
        // The object is already active and the source has no clip yet, so the sound has to be
        // started by Play further down.
        auto& s = o.AddComponent<AudioSource>();
        s.loop = true;
        s.SetClip(beep);
        s.Play();
        // A one-shot has its own voice beside the looping clip. Each case has to silence both, not
        // just the clip.
        s.PlayOneShot(blip, 0.5f);
        ASSERT_EQ(device.PlayingCount(), 2);
        c.off(s);
        // One frame is about 0.017 s, while the blip lasts 0.1 s and the beep loops, so neither
        // can have ended by itself when the count is taken.
        Frame();
        EXPECT_EQ(device.PlayingCount(), 0);
        // Replacing the screen has already destroyed the parent and left the reference dangling,
        // so the object is looked up by name before it is touched.
        if (engine.Find("Parent"))
            engine.DestroyNow(&parent);
    }
}

TEST_F(AudioSourceTest, VolumeReachesThePlayingVoiceAtOnce) {
    AudioSource& s = MakeSource();
    s.loop = true;
    s.GetObject().SetActive(true);
    // MakeSource leaves playOnAwake at its default, so waking the object has started the voice;
    // at() throws if it has not.
    int voice = device.plays.at(0).voice;
    s.SetVolume(0.3f);
    EXPECT_FLOAT_EQ(device.VoiceVolume(voice), 0.3f);
    s.SetVolume(7);
    EXPECT_FLOAT_EQ(s.volume, 1);
    EXPECT_FLOAT_EQ(device.VoiceVolume(voice), 1);
    // Muting silences the voice but keeps the volume field, which is why unmuting brings back 1
    // without a new SetVolume.
    s.SetMute(true);
    EXPECT_FLOAT_EQ(device.VoiceVolume(voice), 0);
    s.SetMute(false);
    EXPECT_FLOAT_EQ(device.VoiceVolume(voice), 1);
    // A fade that writes the field directly lands at the next Update.
    s.volume = 0.25f;
    Frame();
    EXPECT_FLOAT_EQ(device.VoiceVolume(voice), 0.25f);
    // One-shots follow the source's volume times their own scale.
    s.PlayOneShot(beep, 0.5f);
    int shot = device.plays.back().voice;
    // The source stands at 0.25, so the shot plays at 0.25 x 0.5 = 0.125. Raising the source to
    // 0.5 rescales the running shot to 0.25.
    EXPECT_FLOAT_EQ(device.VoiceVolume(shot), 0.125f);
    s.SetVolume(0.5f);
    EXPECT_FLOAT_EQ(device.VoiceVolume(shot), 0.25f);
}

// The ambience's slow fade: lower by 0.05 every step while above 0, then stop.
class Fader : public Behaviour {
public:
    AudioSource* source = nullptr;
    Sequence FadeOut() {
        // Compares with 0.001 rather than 0 because repeated float subtraction of 0.05 can leave a
        // tiny remainder, which would cost one more step.
        while (source->volume > 0.001f) {
            co_await Wait(0.15f);
            source->SetVolume(source->volume - 0.05f);
        }
        source->Stop();
    }
    static void Describe(ClassInfo<Fader>&) {}
};

TEST_F(AudioSourceTest, AFadeLowersTheVoiceStepByStepThenStops) {
    ClassRegistry::Instance().RegisterOnce<Fader>("TestFader");
    AudioSource& s = MakeSource();
    s.loop = true;
    s.volume = 0.75f;
    s.GetObject().SetActive(true);
    int voice = device.plays.at(0).voice;
    auto& fader = s.GetObject().AddComponent<Fader>();
    // Must be set before the sequence runs, as the fade reads the source's volume first.
    fader.source = &s;
    fader.StartSequence(fader.FadeOut());
    Frame(10);  // 0.167 s: one step
    EXPECT_NEAR(device.VoiceVolume(voice), 0.70f, 1e-4f);
    // That makes 100 frames, about 1.67 s or 10 to 11 steps, so the volume is near 0.2. The wide
    // bounds leave room for waits that end on whole frames.
    Frame(90);
    float later = device.VoiceVolume(voice);
    EXPECT_LT(later, 0.5f);
    EXPECT_GT(later, 0.0f);
    // The full fade takes 15 steps, about 2.25 s plus frame rounding; 280 frames are about 4.67 s,
    // so Stop has been reached.
    Frame(60 * 3);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(device.PlayingCount(), 0);
}

TEST_F(AudioSourceTest, LoopingKeepsPlayingAndAOneOffEnds) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        AudioSource& s = MakeSource();
        s.loop = loop;
        s.GetObject().SetActive(true);
        // The records pile up over both passes, so the newest one belongs to this source.
        EXPECT_EQ(device.plays.back().loop, loop);
        Frame(90);  // 1.5 s of a 1 s clip
        EXPECT_EQ(s.IsPlaying(), loop);
        engine.DestroyNow(&s.GetObject());
    }
}

TEST_F(AudioSourceTest, ACopyPlaysItsOwnVoice) {
    AudioSource& s = MakeSource("Original");
    s.loop = true;
    s.GetObject().SetActive(true);
    int original = device.plays.at(0).voice;
    // The original is active and playing when it is copied. If the copy took over its voice id,
    // destroying the copy would silence the original.
    Object* copy = engine.Instantiate(s.GetObject());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(device.plays.size(), 2u) << "the copy plays on waking, like the original";
    EXPECT_EQ(device.plays[1].clip, "beep");
    EXPECT_TRUE(device.plays[1].loop);
    engine.DestroyNow(copy);
    EXPECT_TRUE(device.IsPlaying(original)) << "stopping the copy leaves the original playing";
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(AudioSourceTest, TheListenerVolumeIsTheDevices) {
    device.SetListenerVolume(0.4f);
    AudioSource& s = MakeSource();
    s.volume = 0.8f;
    s.GetObject().SetActive(true);
    ASSERT_EQ(device.plays.size(), 1u);
    EXPECT_FLOAT_EQ(device.plays[0].listenerVolume, 0.4f);
    // The device applies the listener volume. A source that multiplied it in as well would count
    // it twice, giving 0.32 here.
    EXPECT_FLOAT_EQ(device.plays[0].volume, 0.8f) << "the source's own volume is not scaled by it";
    EXPECT_FLOAT_EQ(s.volume, 0.8f);
}

TEST_F(AudioSourceTest, OneShotsAndPlayClipAtPoint) {
    AudioSource& s = MakeSource();
    // Keeps the source's own clip silent, so the count covers the two one-shots alone.
    s.playOnAwake = false;
    s.GetObject().SetActive(true);
    s.PlayOneShot(blip);
    s.PlayOneShot(blip, 0.5f);
    EXPECT_EQ(device.PlayingCount(), 2);
    EXPECT_FALSE(s.IsPlaying()) << "one-shots are not the source's clip";
    Frame(12);  // 0.2 s: both 0.1 s blips are over
    EXPECT_EQ(device.PlayingCount(), 0);

    // Needs no source: the engine supplies the device, and the returned id is the only handle on
    // the voice. The position does not change the volume, which stays at 0.7.
    int voice = AudioSource::PlayClipAtPoint(engine, beep, {100, 200, 0}, 0.7f);
    EXPECT_GT(voice, 0);
    EXPECT_TRUE(device.IsPlaying(voice));
    EXPECT_FLOAT_EQ(device.VoiceVolume(voice), 0.7f);
    EXPECT_EQ(AudioSource::PlayClipAtPoint(engine, nullptr, {}, 1), 0);
}

TEST_F(AudioSourceTest, WithoutADeviceNothingHappens) {
    // Undoes the assignment from SetUp. The source has to accept a null device in each call below,
    // and the idle device proves that nothing reached it.
    engine.services.audio = nullptr;
    AudioSource& s = MakeSource();
    s.GetObject().SetActive(true);
    s.Play();
    s.PlayOneShot(blip);
    s.SetVolume(0.5f);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(AudioSource::PlayClipAtPoint(engine, beep, {}, 1), 0);
    s.Stop();
    EXPECT_TRUE(device.plays.empty());
}

TEST_F(AudioSourceTest, ClipsLoadByFileAddress) {
    test::ScratchDir dir;
    auto recording = AudioClip::Create("aufnahme", 22050, 1, 44100);
    ASSERT_TRUE(WriteWav(*recording, dir / "space rec.wav"));
    AudioSource& s = MakeSource();
    s.playOnAwake = false;
    s.GetObject().SetActive(true);
    ASSERT_TRUE(s.SetClipFromAddress(FileAddress(dir / "space rec.wav")));
    s.Play();
    ASSERT_EQ(device.plays.size(), 1u);
    // The name comes from the file name without its extension, not from the "aufnahme" given to
    // Create. The space in it also has to survive the trip through the address.
    EXPECT_EQ(device.plays[0].clip, "space rec");

    LogCapture log;
    EXPECT_FALSE(s.SetClipFromAddress(FileAddress(dir / "missing.wav")));
    // An address that is not a file is refused just like a missing file.
    EXPECT_FALSE(s.SetClipFromAddress("http://example.org/a.wav"));
    EXPECT_EQ(s.clip.clip->Name(), "space rec") << "a failed load keeps the clip";
    EXPECT_TRUE(log.Contains("missing")) << log.Text();
}

TEST_F(AudioSourceTest, ContentSetsFieldsAndCallsByName) {
    test::ScratchDir dir;
    std::filesystem::create_directories(dir.Path() / "fx");
    ASSERT_TRUE(WriteWav(*AudioClip::Create("x", 4410, 1, 44100), dir / "fx/atmo.wav"));
    ASSERT_TRUE(WriteWav(*AudioClip::Create("x", 4410, 1, 44100), dir / "fx/tap.wav"));
    // Folders and factory must be in place before parsing, because the scene names its clip as
    // "fx/atmo" and the resources have to turn that into a loaded file.
    engine.resources.SetContentFolders({dir.Path()});
    engine.resources.SetClipFactory([](const std::filesystem::path& p) { return LoadClip(p); });
    const char* json = R"({"objects": [{"name": "Spielfeld", "components": [
        {"type": "AudioSource", "clip": "fx/atmo", "volume": 0.75, "loop": true, "playOnAwake": true}]}]})";
    auto result = SceneLoader::ParseScene(Json::parse(json), "test.json", engine.resources);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.errors, 0);
    // Parsing alone plays nothing; the object is moved into the engine here, wakes with its fields
    // already set and starts its clip.
    Object& o = engine.AddRoot(std::move(result.roots[0]));
    ASSERT_EQ(device.plays.size(), 1u);
    EXPECT_EQ(device.plays[0].clip, "atmo");
    EXPECT_FLOAT_EQ(device.plays[0].volume, 0.75f);
    EXPECT_TRUE(device.plays[0].loop);

    auto& registry = ClassRegistry::Instance();
    CallOrigin origin{"test", "$"};
    EXPECT_TRUE(registry.Call(o, "AudioSource.SetVolume", Arg(0.5f), origin));
    EXPECT_FLOAT_EQ(device.VoiceVolume(device.plays[0].voice), 0.5f);
    // Methods can be called with or without the class name in front, and the clip is found by its
    // bare name although it lies in the fx folder.
    EXPECT_TRUE(registry.Call(o, "SetClip", Arg(std::string("tap")), origin));
    EXPECT_TRUE(registry.Call(o, "Play", Arg(), origin));
    EXPECT_EQ(device.plays.back().clip, "tap");
    // The looping atmo voice would never end by itself, so a count of 1 shows that Play replaced
    // it.
    EXPECT_EQ(device.PlayingCount(), 1);
    LogCapture log;
    // Call returns true because the method was found and run. The failed load shows only in the
    // log, and the source keeps "tap".
    EXPECT_TRUE(registry.Call(o, "SetClip", Arg(std::string("fx/nichts")), origin));
    EXPECT_TRUE(log.Contains("nichts"));
    EXPECT_EQ(o.GetComponent<AudioSource>()->clip.name, "tap");
}

} // namespace
} // namespace kap
