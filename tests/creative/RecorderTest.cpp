// The sound recorder on the story screen, played headless: the permission step, takes fed from a
// sound file through --microphone (or the test tone), the labels, the WAV files it writes, and a
// refused microphone that continues the story at line 186.

#include "WorkshopRun.h"

#include "creative/AudioRec.h"
#include "creative/SavWav.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipConvert.h"
#include "engine/audio/ClipLoader.h"
#include "engine/audio/TestMicrophone.h"
#include "engine/audio/WavWriter.h"
#include "engine/platform/Files.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstring>

namespace kap::test {
namespace {

// Drives the recorder on the story screen with play scripts of taps and waits, then compares the
// button and status texts and the bytes of the WAV file left in the user folder. A test that needs
// a known sound calls WriteSource first and hands the returned path to Start as the microphone;
// `source` keeps the same sound for the later comparison. File then reads the take back,
// ExpectTakeHeader checks its size and header, and Sample picks out single frames. The last two
// tests call static functions directly and start no screen.
uint32_t U32(const std::string& b, size_t at) {
    // The lowest byte comes first. The inner cast to uint8_t keeps a negative char from spreading
    // its sign into the higher bits: the bytes 44 AC 00 00 (hex) give 68 + 172 * 256 = 44100.
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
// The samples begin right after the 44 header bytes and take two bytes each, so frame 1 is read at
// byte 46. The cast turns FFFF (hex) into -1.
int16_t Sample(const std::string& b, size_t frame) { return static_cast<int16_t>(U16(b, 44 + 2 * frame)); }

// Every field of the header of a recorder take.
void ExpectTakeHeader(const std::string& b) {
    // A take has a fixed length of ten seconds: 44100 frames * 2 bytes * 10 = 882000, plus 44
    // bytes of header. A failed ASSERT leaves only this helper, so callers test the size again
    // before they index into the samples.
    ASSERT_EQ(b.size(), 882044u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first eight bytes: 882044 - 8.
    EXPECT_EQ(U32(b, 4), 882036u);
    EXPECT_EQ(b.substr(8, 4), "WAVE");
    EXPECT_EQ(b.substr(12, 4), "fmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1u);
    EXPECT_EQ(U16(b, 22), 1u);
    EXPECT_EQ(U32(b, 24), 44100u);
    // Bytes per second: 44100 frames of one 16-bit channel.
    EXPECT_EQ(U32(b, 28), 88200u);
    EXPECT_EQ(U16(b, 32), 2u);
    EXPECT_EQ(U16(b, 34), 16u);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(U32(b, 40), 882000u);
}

class Recorder : public WorkshopRun {
protected:
    // A stereo sound at 22050 Hz, so the microphone has to mix it down and change its rate.
    std::string WriteSource(float seconds) {
        const int rate = 22050, frames = static_cast<int>(seconds * rate);
        std::vector<float> samples(size_t(frames) * 2);
        for (int i = 0; i < frames; ++i) {
            // The two channels differ, so a take made from one of them alone would not match the
            // mono mix.
            samples[size_t(i) * 2] = 0.8f * std::sin(float(i) * 0.05f);
            samples[size_t(i) * 2 + 1] = 0.2f;
        }
        auto clip = std::make_shared<AudioClip>("source", 2, rate, samples);
        auto path = temp / "stimme.wav";
        EXPECT_TRUE(WriteWav(*clip, path));
        // As the file holds it (16-bit).
        source = LoadClip(path);
        return path.string();
    }
    std::string Label(const std::string& name) {
        Object* o = GetEngine().Find(name);
        Text* t = o ? o->GetComponentInChildren<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // When there is nothing to read the result is empty, which then fails the size check in
    // ExpectTakeHeader.
    std::string File(const std::string& name) { return ReadFile(UserFile(name)).value_or(""); }

    std::shared_ptr<AudioClip> source;
};

TEST_F(Recorder, ATakeStoppedAfterThreeSecondsIsSavedWholeWithASilentTail) {
    Start("Kapitel01", 7, "de", WriteSource(5));
    // Recording starts at the last tap. The 0.5 s here and the 2.5 s of the next script add up to
    // the three seconds of the take.
    Play("until Aufnehmen\nwait 0.7\nmic allow\nwait 2.1\ntap Aufnehmen\nwait 0.5");
    EXPECT_EQ(Label("Aufnehmen"), "Stop");
    EXPECT_EQ(Label("Status"), "Noch 9 Sekunden.");
    Play("wait 2.5\ntap Aufnehmen");
    EXPECT_EQ(Label("Aufnehmen"), "Aufnahme");
    EXPECT_EQ(Label("Status"), "Abspielen");
    // One second into the playback nine are left, so the countdown covers the whole ten-second
    // clip and not just the three seconds that were spoken.
    Play("wait 0.5\ntap Abspielen\nwait 1");
    EXPECT_EQ(Label("Status"), "Noch 9 Sekunden.") << "a playback counts down too";
    Play("tap AufnahmeSpeichern\nwait 0.1");
    std::string wav = File("space.wav");
    ExpectTakeHeader(wav);
    if (wav.size() != 882044u)
        return;
    // What the microphone heard: the file, mixed to mono and made 44100 Hz, from its start.
    auto heard = ToMono(*source, 44100);
    // The stop falls at about 3 s, but not on a known frame. The sound is therefore compared up to
    // 2.9 s and the silence from 3.1 s on, leaving 0.1 s open on either side.
    for (size_t i = 0; i < size_t(2.9 * 44100); ++i)
        ASSERT_EQ(Sample(wav, i), WavSampleFromFloat(heard->Samples()[i])) << "frame " << i;
    // Nothing after the reader stopped.
    for (size_t i = size_t(3.1 * 44100); i < 441000; ++i)
        ASSERT_EQ(Sample(wav, i), 0) << "frame " << i;
    // The story goes on with the next line.
    EXPECT_TRUE(driver->Until("Und eins für deinen Baum.", 5));
}

TEST_F(Recorder, OnlyTheLastTakeIsSavedAndANameWithoutExtensionGetsOne) {
    // The second recorder of the chapter: "baum" becomes "baum.wav". Without --microphone the
    // microphone hears the test tone.
    Start("Kapitel01", 9, "de", "");
    // The first take lasts three seconds and the second one only one, so remains of the first
    // would show up behind the second.
    Play("until Aufnehmen\nwait 0.7\nmic allow\nwait 2.1\ntap Aufnehmen\nwait 3\ntap Aufnehmen\nwait 0.2\n"
         "tap Aufnehmen\nwait 1\ntap Aufnehmen\nwait 0.2");
    Play("tap AufnahmeSpeichern\nwait 1");
    std::string wav = File("baum.wav");
    ExpectTakeHeader(wav);
    if (wav.size() != 882044u)
        return;
    // The comparison starts at frame 0 of the test tone, so the second take has to hear the tone
    // from its beginning.
    for (size_t i = 0; i < 44100; ++i)
        ASSERT_EQ(Sample(wav, i), WavSampleFromFloat(TestMicrophone::Signal(int(i), 44100))) << i;
    for (size_t i = size_t(1.2 * 44100); i < 441000; ++i)
        ASSERT_EQ(Sample(wav, i), 0) << "the first, longer take must be gone; frame " << i;
}

TEST_F(Recorder, ATakeThatRunsOutAndIsPlayedShowsTheHints) {
    // The source is longer than the ten seconds of a take, so the sound does not end before the
    // recording does.
    Start("Kapitel01", 7, "en", WriteSource(12));
    Play("until Aufnehmen\nwait 0.7\nmic allow\nwait 2.1\ntap Aufnehmen\nwait 10.2");
    EXPECT_EQ(Label("Status"), "Play: listen. Stop: save + continue.");
    EXPECT_EQ(Label("Aufnehmen"), "Stop") << "the label stays as the record button left it";
    Play("tap Abspielen\nwait 10.2");
    EXPECT_EQ(Label("Status"), "Record: new take. Stop: save + continue.");
    Play("tap AufnahmeSpeichern\nwait 1");
    std::string wav = File("space.wav");
    ExpectTakeHeader(wav);
    if (wav.size() == 882044u) {
        // Frame 440000 lies 1000 frames before the end, at about 9.98 s, where a take cut short
        // would hold zeros.
        EXPECT_NE(Sample(wav, 440000), 0) << "a full take";
    }
}

TEST_F(Recorder, ARefusedMicrophoneGoesOnAtLine186AndTheOldTakeIsGone) {
    CreateFolders(temp / "data" / "1");
    // The file has to exist before the screen starts; otherwise its absence at the end would prove
    // nothing.
    ASSERT_TRUE(WriteFileAtomic(UserFile("space.wav"), "old take"));
    Start("Kapitel01", 7, "de", "");
    Play("until Aufnahme\nwait 0.5\nmic deny");
    EXPECT_TRUE(driver->Until("Ohne Mikrofon geht es auch: Dein Spiel bleibt eben leise.", 5));
    EXPECT_FALSE(FileExists(UserFile("space.wav")));
    EXPECT_TRUE(driver->Until("Weiter mit den Skizzen.", 5));
    // The panel has faded out.
    Play("wait 1");
    EXPECT_EQ(GetEngine().Find("Aufnahme"), nullptr);
}

TEST(RecorderCountdown, ShowsTheRoundedSecondsLeft) {
    struct Case {
        float left;
        const char* german;
        const char* english;
    };
    // Halves go to the even number: 9.5 shows 10, but 8.5 shows 8. A time slightly below zero
    // shows 0 without a minus sign.
    for (const Case& c : {Case{10, "Noch 10 Sekunden.", "10 seconds left."}, Case{9.5f, "Noch 10 Sekunden.", "10 seconds left."},
                          Case{9.4f, "Noch 9 Sekunden.", "9 seconds left."}, Case{8.5f, "Noch 8 Sekunden.", "8 seconds left."},
                          Case{0.4f, "Noch 0 Sekunden.", "0 seconds left."}, Case{-0.2f, "Noch 0 Sekunden.", "0 seconds left."}}) {
        EXPECT_EQ(AudioRec::CountdownText(c.left, false), c.german) << c.left;
        EXPECT_EQ(AudioRec::CountdownText(c.left, true), c.english) << c.left;
    }
}

TEST(RecorderFileNames, AreMadeWavFilesInsideTheDataFolder) {
    struct Case {
        const char* name;
        const char* path;  // "" for refused
    };
    // Only the end of the name counts as its extension, in capitals or not: "LAUT.WAV" stays as it
    // is, while "a.wav.txt" gets a second ".wav". Steps to a parent folder, empty parts and
    // absolute paths give an empty path.
    for (const Case& c : {Case{"1/space.wav", "D/1/space.wav"}, Case{"1/baum", "D/1/baum.wav"}, Case{"2/LAUT.WAV", "D/2/LAUT.WAV"},
                          Case{"1/a.wav.txt", "D/1/a.wav.txt.wav"}, Case{"1/../x.wav", ""}, Case{"../x", ""},
                          Case{"1//x.wav", ""}, Case{"/etc/x", ""}, Case{"1/..", ""}})
        EXPECT_EQ(SavWav::PathFor("D", c.name), c.path) << c.name;
}

} // namespace
} // namespace kap::test
