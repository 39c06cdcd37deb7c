/*
 * Renders small JSON sound recipes in memory and measures the samples, so the synthesiser is
 * judged by level, timing and loop seam instead of by stored reference audio. Most tests pass a
 * recipe through Render, which parses and synthesises it, and then compare Rms over chosen time
 * windows, often in decibels. Others sweep the recipes in the content folder, run the command-line
 * tool through the shell, or inspect what the build wrote to the asset folder. Those last checks
 * need the content path, the tool and the built assets to exist already, while the in-memory tests
 * depend on no files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "FxRecipe.h"
#include "FxSynth.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"
#include "support/Sanitized.h"
#include "support/TempFolder.h"

namespace kap {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that no line ending is changed. A file that cannot be opened gives an empty
// string, so a missing log shows up as an empty failure message.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A faulty recipe throws FxRecipeError out of here before anything is rendered. Tests that don't
// pass a list don't look at the warnings.
std::vector<float> Render(const std::string& json, std::vector<std::string>* warnings = nullptr) {
    return RenderFx(ParseFxRecipe(json), warnings);
}

// Times are in seconds, must not be negative, and select the samples from a up to but not
// including b. At 44100 samples a second, 0 to 0.25 covers samples 0 to 11024.
double Rms(const std::vector<float>& x, double from, double to) {
    auto a = static_cast<size_t>(from * kFxSampleRate), b = std::min(x.size(), static_cast<size_t>(to * kFxSampleRate));
    double sum = 0;
    for (size_t i = a; i < b; ++i)
        sum += static_cast<double>(x[i]) * x[i];
    // A window that is empty or starts past the end counts as silence, which also avoids dividing
    // by zero. A quietness check would therefore pass on a sound that is too short, so the length
    // needs its own check.
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
}

// The floor of 1e-12 turns digital silence into -240 dB instead of minus infinity, which keeps
// differences between levels finite.
double Db(double v) { return 20.0 * std::log10(std::max(v, 1e-12)); }

// The jump from the last sample back to the first, against the signal's own sample-to-sample
// steps: a seamless loop jumps no further than the signal itself commonly moves (a click would
// be a jump far beyond that).
void ExpectSeamless(const std::vector<float>& x) {
    // The signal needs at least two samples, because the percentile below indexes into this list
    // of steps.
    std::vector<float> steps;
    for (size_t i = 1; i < x.size(); ++i)
        steps.push_back(std::fabs(x[i] - x[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99th percentile stands for a large but ordinary step, so one click inside the signal
    // cannot raise the allowance. With 176400 samples there are 176399 steps, and the one at index
    // 174635 is taken.
    float typical = steps[steps.size() * 99 / 100];
    // The fixed 1e-4 keeps a nearly silent signal, whose own steps are close to zero, from failing
    // over rounding.
    EXPECT_LE(std::fabs(x.front() - x.back()), std::max(1.25f * typical, 1e-4f));
}

fs::path ContentFx() { return fs::path(KAPITEL_CONTENT_DIR) / "fx"; }

std::vector<fs::path> Recipes() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(ContentFx())) {
        std::string name = e.path().filename().string();
        // The suffix has eight characters, so the length test drops a file called just ".fx.json",
        // which would have an empty sound name.
        if (name.size() > 8 && name.ends_with(".fx.json"))
            out.push_back(e.path());
    }
    // Directory iteration has no defined order; sorting makes the sweeps report in the same order
    // on each machine.
    std::sort(out.begin(), out.end());
    return out;
}

std::string SoundName(const fs::path& recipe) {
    std::string name = recipe.filename().string();
    // Expects a name from Recipes, which is sure to be longer than the suffix: "click.fx.json" has
    // 13 characters and keeps the first 5, "click".
    return name.substr(0, name.size() - 8);
}

TEST(FxSynth, TheContentHasEverySoundTheGameAsksFor) {
    std::set<std::string> names;
    for (const auto& r : Recipes())
        names.insert(SoundName(r));
    // The check runs one way: a missing name fails, while additional recipes in the folder are
    // accepted.
    for (const char* wanted : {"click", "tap", "chime", "whoosh", "pop", "typewriter", "explosion", "laser", "powerup",
                               "fireworks", "blackout", "clock_tick", "atmo_space", "atmo_cafe", "atmo_gewitter",
                               "atmo_meer", "atmo_wald", "music_loop", "chapter_end"})
        EXPECT_TRUE(names.count(wanted)) << wanted;
}

// Every recipe in content/fx: its length, no clipping, no DC, a sensible level, and for the
// loops a seam that cannot be heard.
TEST(FxSynth, EveryContentRecipeRendersCleanly) {
    // A check of the content's levels; the synthesiser's code runs under the sanitizers in the
    // tests above, so this sweep over every sound runs in the normal build only.
    if (test::UnderSanitizers())
        GTEST_SKIP() << "the content's sounds are checked in the normal build";
    auto recipes = Recipes();
    // Without this, an empty content folder would let the loop pass without checking a single
    // sound.
    ASSERT_FALSE(recipes.empty());
    for (const auto& path : recipes) {
        SCOPED_TRACE(path.filename().string());
        FxRecipe recipe;
        ASSERT_NO_THROW(recipe = ParseFxRecipe(ReadText(path)));
        std::vector<std::string> warnings;
        auto x = RenderFx(recipe, &warnings);
        // The message is built only on failure, when the list is sure to have a first element.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_EQ(x.size(), static_cast<size_t>(std::llround(recipe.duration * kFxSampleRate)));
        // ASSERT leaves the whole test at the first infinite or NaN sample, instead of reporting
        // thousands of them and then measuring meaningless levels.
        for (float s : x)
            ASSERT_TRUE(std::isfinite(s));
        FxStats s = MeasureFx(x);
        EXPECT_LT(s.peak, 0.95);
        EXPECT_GT(s.peak, 0.2);
        EXPECT_LT(std::fabs(s.dc), 0.002);
        // As plain amplitudes the two bounds are about 0.018 and 0.316.
        EXPECT_GT(Db(s.rms), -35.0);
        EXPECT_LT(Db(s.rms), -10.0);
        if (recipe.loop == FxLoop::None) {
            EXPECT_LT(std::fabs(x.back()), 1e-3f) << "a one-shot ends in silence";
        } else {
            EXPECT_GE(recipe.duration, 8.0);
            ExpectSeamless(x);
        }
    }
}

TEST(FxSynth, LoopsAreSeamlessWithoutADipAtTheSeam) {
    // A tone of no whole number of cycles per loop, and plain noise: each keeps its level
    // through the crossfade (the tone is tuned to the loop, the noise faded by power).
    for (const char* wave : {"sine", "noise"}) {
        SCOPED_TRACE(wave);
        // The raw string is split around the wave name. At 441.37 Hz four seconds hold 1765.48
        // cycles, so an untuned sine would meet its own start out of phase and partly cancel in
        // the crossfade.
        auto x = Render(std::string(R"({"duration": 4, "loop": "crossfade", "crossfade": 1.5, "gain": 0.5,
            "voices": [{"wave": ")") + wave + R"(", "freq": 441.37, "envelope": [0, 0, 1, 0]}]})");
        ExpectSeamless(x);
        double whole = Rms(x, 0, 4);
        // Sixteen windows are each held against the level of the whole loop. A linear fade of
        // unrelated noise would drop by 3 dB halfway, far outside the 0.6 dB allowed; noise gets
        // more room than the sine because its level varies by chance between short windows.
        for (double t = 0; t < 4; t += 0.25)
            EXPECT_NEAR(Db(Rms(x, t, t + 0.25)), Db(whole), std::string(wave) == "sine" ? 0.1 : 0.6) << "at " << t;
    }
}

TEST(FxSynth, WrapLoopsCarryTheTailOntoTheStart) {
    // A note late in a two-second loop rings on through the loop's start.
    auto x = Render(R"({"duration": 2, "loop": "wrap", "bpm": 120, "tracks": [{
        "instrument": {"envelope": [0.005, 0, 1, 1.0]}, "notes": [[3.5, "A4", 0.5]]}]})");
    ExpectSeamless(x);
    EXPECT_GT(Rms(x, 0.0, 0.2), 0.05);
    // By 1.1 s the wrapped release is over and the note has not begun again, so this stretch has
    // to be silent.
    EXPECT_LT(Rms(x, 1.1, 1.7), 1e-3);
    EXPECT_GT(Rms(x, 1.8, 2.0), 0.1);
}

TEST(FxSynth, TheSequencerPlacesNotesOnTheBeat) {
    // 120 beats a minute: beat 2 is at one second; a chord sums its notes.
    auto x = Render(R"({"duration": 2, "bpm": 120, "normalize": 0.5, "tracks": [{
        "instrument": {"envelope": [0.001, 0, 1, 0.01]}, "notes": [[2, ["C4", "E4", "G4"], 1]]}]})");
    EXPECT_LT(Rms(x, 0.0, 0.99), 1e-4);
    EXPECT_GT(Rms(x, 1.01, 1.45), 0.1);
    EXPECT_LT(Rms(x, 1.6, 2.0), 1e-4);
    // A pattern repeated every beat.
    auto y = Render(R"({"duration": 2, "bpm": 120, "tracks": [{"instrument": {"envelope": [0.001, 0.05, 0, 0.01]},
        "notes": [[0, 69, 0.1]], "repeat": {"count": 4, "every": 1}}]})");
    for (double beat = 0; beat < 4; ++beat) {
        EXPECT_GT(Rms(y, beat * 0.5, beat * 0.5 + 0.05), 0.05) << beat;
        EXPECT_LT(Rms(y, beat * 0.5 + 0.1, beat * 0.5 + 0.45), 1e-3) << beat;
    }
}

TEST(FxSynth, RendersExactlyAndReproducibly) {
    std::string json = R"({"duration": 0.0123, "seed": 9, "voices": [{"wave": "noise"}]})";
    auto a = Render(json), b = Render(json);
    // 0.0123 s times 44100 is 542.43, which rounds to 542 samples.
    EXPECT_EQ(a.size(), 542u);
    // The samples are compared exactly, without tolerance: noise must depend on the seed alone,
    // and another seed must give another result.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, Render(R"({"duration": 0.0123, "seed": 10, "voices": [{"wave": "noise"}]})"));
    // Too loud is turned down instead of clipping, and said so.
    std::vector<std::string> warnings;
    auto loud = Render(R"({"duration": 0.1, "gain": 20, "voices": [{"wave": "square", "freq": 100}]})", &warnings);
    EXPECT_LE(MeasureFx(loud).peak, 0.99);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(FxSynth, NoteNames) {
    // A4 is the tuning reference, so it must be exact to within floating-point rounding. The other
    // values are rounded to three decimals; C-1 is MIDI note 0, the lowest.
    EXPECT_DOUBLE_EQ(NoteFrequency("A4"), 440.0);
    EXPECT_NEAR(NoteFrequency("C4"), 261.626, 1e-3);
    EXPECT_NEAR(NoteFrequency("C#3"), 138.591, 1e-3);
    EXPECT_NEAR(NoteFrequency("Bb1"), 58.270, 1e-3);
    EXPECT_NEAR(NoteFrequency("C-1"), 8.176, 1e-3);
    // Refused are an unknown letter, a missing octave, lower case and a double sharp. A10 would be
    // MIDI note 141, above the limit of 127.
    for (const char* bad : {"", "H4", "A", "A10", "a4", "C##4", "Cb"})
        EXPECT_THROW(NoteFrequency(bad), FxRecipeError) << bad;
}

TEST(FxSynth, RecipeFaultsNameTheirPlace) {
    struct Case {
        const char* json;
        // Matched as a part of the exception's text. Most entries begin with the path to the
        // faulty value, so notes[0][1] points at the second element of the first note.
        const char* message;
    } cases[] = {
        {R"({"voices": [{}]})", "duration: missing"},
        {R"({"duration": 1, "voices": [{"atack": 1}]})", "voices[0].atack: unknown key"},
        {R"({"duration": 1, "voices": [{}, {"envelope": {"attack": "slow"}}]})", "voices[1].envelope.attack: expected a number"},
        {R"({"duration": 1, "voices": [{"envelope": [1, 2, 3]}]})", "voices[0].envelope: expected [attack"},
        {R"({"duration": 1, "voices": [{"freq": "H2"}]})", "voices[0].freq: \"H2\" is not a note"},
        {R"({"duration": 1, "voices": [{"wave": "organ"}]})", "voices[0].wave: unknown wave"},
        {R"({"duration": 1, "voices": [{"lowpass": [100]}]})", "voices[0].lowpass: expected [from, to]"},
        {R"({"duration": 1, "voices": [{"times": [0.5], "repeat": {"count": 3}}]})", "voices[0].times: give either"},
        {R"({"duration": 1, "voices": [{"wave": "saw", "partials": [[1, 1]]}]})", "voices[0].partials: partials are sine"},
        {R"({"duration": 1, "voices": [{"unison": 99}]})", "voices[0].unison: must be between 1 and 16"},
        {R"({"duration": 1, "loop": "crossfade", "crossfade": 0.8, "voices": [{}]})", "crossfade: must be above 0"},
        {R"({"duration": 1, "loop": "forever", "voices": [{}]})", "loop: expected"},
        {R"({"duration": 1, "tracks": [{"instrument": {"freq": 3}, "notes": []}]})", "tracks[0].instrument.freq: unknown key"},
        {R"({"duration": 1, "tracks": [{"instrument": {}, "notes": [[0, "A4"]]}]})", "tracks[0].notes[0]: expected [beat"},
        {R"({"duration": 1, "tracks": [{"instrument": {}, "notes": [[0, 200, 1]]}]})", "tracks[0].notes[0][1]: must be between 0 and 127"},
        {R"({"duration": 1, "tracks": [{"instrument": {}, "notes": [], "repeat": {"count": 2}}]})", "tracks[0].repeat.every"},
        {R"({"duration": 1})", "needs \"voices\" or \"tracks\""},
        {R"({"duration": 1, "voices": [{}],})", "not valid JSON"},
        {R"([1, 2])", "expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Caught by hand because the text has to be inspected too. An exception of another type is
        // not caught here and fails the test.
        try {
            ParseFxRecipe(c.json);
            ADD_FAILURE() << "accepted";
        } catch (const FxRecipeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // Comments are allowed.
    EXPECT_NO_THROW(ParseFxRecipe("// a note\n{\"duration\": 1, /* here too */ \"voices\": [{}]}"));
}

// The tool as the build runs it: recipe in, WAV out, read back by the game's loader.
TEST(FxSynthTool, WritesAWavFileTheGameLoads) {
    kap::test::TempFolder folder;
    const fs::path dir = folder.Path();
    {
        // Each stream is a temporary that closes at the end of its statement, so both recipes are
        // completely on disk before the tool starts.
        std::ofstream(dir / "beep.fx.json") << R"({"duration": 0.25, "normalize": 0.5, "voices": [{"freq": 1000}]})";
        std::ofstream(dir / "bad.fx.json") << R"({"duration": 0.25, "voices": [{"frq": 1000}]})";
    }
    std::string tool = KAPITEL_FXSYNTH;
    // The single quotes keep spaces in the temporary path together. The folder "out" does not
    // exist yet, so the tool has to create it.
    std::string run = "'" + tool + "' '" + (dir / "beep.fx.json").string() + "' '" + (dir / "out" / "beep.wav").string() +
                      "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadText(dir / "log.txt");
    auto clip = LoadClip(dir / "out" / "beep.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "beep");
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 44100);
    EXPECT_EQ(clip->Frames(), 11025);
    // A 44-byte header and two bytes for each of the 11025 mono samples make 22094 bytes.
    EXPECT_EQ(fs::file_size(dir / "out" / "beep.wav"), 44u + 2u * 11025u);
    // The recipe normalises to 0.5; the tolerance leaves room for rounding to 16 bits.
    EXPECT_NEAR(*std::max_element(clip->Samples().begin(), clip->Samples().end()), 0.5f, 1e-3f);

    // This run truncates the log of the first, so the message found below comes from the faulty
    // recipe.
    std::string bad = "'" + tool + "' '" + (dir / "bad.fx.json").string() + "' '" + (dir / "bad.wav").string() +
                      "' > '" + (dir / "log.txt").string() + "' 2>&1";
    EXPECT_NE(std::system(bad.c_str()), 0);
    EXPECT_NE(ReadText(dir / "log.txt").find("voices[0].frq: unknown key"), std::string::npos) << ReadText(dir / "log.txt");
    EXPECT_FALSE(fs::exists(dir / "bad.wav"));
}

// What the build made of content/: a WAV for every recipe and a PNG for every SVG.
TEST(Assets, TheBuildRenderedEveryRecipeAndPicture) {
    fs::path assets = KAPITEL_ASSET_DIR;
    for (const auto& recipe : Recipes()) {
        SCOPED_TRACE(recipe.filename().string());
        fs::path wav = assets / "fx" / (SoundName(recipe) + ".wav");
        auto clip = LoadClip(wav);
        ASSERT_TRUE(clip) << wav;
        EXPECT_EQ(clip->Name(), SoundName(recipe));
        // The expected length is computed from the recipe again, so a WAV left from an earlier
        // duration is noticed.
        EXPECT_EQ(static_cast<size_t>(clip->Frames()),
                  static_cast<size_t>(std::llround(ParseFxRecipe(ReadText(recipe)).duration * kFxSampleRate)));
    }
    fs::path sprites = fs::path(KAPITEL_CONTENT_DIR) / "sprites";
    int pictures = 0;
    for (const auto& e : fs::recursive_directory_iterator(sprites)) {
        if (e.path().extension() != ".svg")
            continue;
        // The subfolder is kept and only the extension changes: sprites/ui/x.svg is expected at
        // sprites/ui/x.png in the assets.
        fs::path png = assets / "sprites" / fs::relative(e.path(), sprites).replace_extension(".png");
        ASSERT_TRUE(fs::exists(png)) << png;
        std::ifstream in(png, std::ios::binary);
        // A PNG starts with an eight-byte signature whose bytes 1 to 3 spell "PNG". The zeroed
        // buffer makes a file that is too short compare unequal.
        char magic[8] = {};
        in.read(magic, 8);
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << png;
        ++pictures;
    }
    // Guards against a sweep that found no SVG at all and so checked nothing.
    EXPECT_GE(pictures, 1);
    EXPECT_TRUE(fs::exists(assets / "sprites" / "ui" / "pixel_white.png"));
}

} // namespace
} // namespace kap
