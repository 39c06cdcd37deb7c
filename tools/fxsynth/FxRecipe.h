#pragma once
// A sound recipe: layered voices and sequenced tracks, rendered by RenderFx into mono samples at
// 44100 Hz. The text form (JSON with comments) is described in docs/content-format.md,
// "Sound recipes"; ParseFxRecipe checks every key and names the JSON path of any fault.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kap {

inline constexpr int kFxSampleRate = 44100;

enum class FxWave { Sine, Square, Saw, Triangle, Noise, Pink, Brown };
enum class FxCurve { Exp, Linear };
enum class FxLfoShape { Sine, Random };
enum class FxLoop { None, Crossfade, Wrap };

struct FxEnvelope {
    double attack = 0.005;
    double decay = 0;
    double sustain = 1;
    double release = 0.02;
    FxCurve curve = FxCurve::Exp;
};

// A one-pole filter (cascaded `order` times) whose cutoff may glide from `from` to `to` over the
// voice's sounding time; `from` 0 means no filter.
struct FxFilter {
    double from = 0;
    double to = 0;
    int order = 1;
    bool Active() const { return from > 0; }
};

struct FxLfo {
    double rate = 0;
    double depth = 0;
    FxLfoShape shape = FxLfoShape::Sine;
    bool Active() const { return rate > 0 && depth > 0; }
};

struct FxPartial {
    double ratio = 1;
    double gain = 1;
    // Extra exponential decay of this partial in seconds (0: none); bells fade high partials first.
    double decay = 0;
};

struct FxRepeat {
    int count = 1;
    double interval = 0;
    double jitter = 0;     // seconds, start moved by up to this much either way
    double freqJitter = 0; // semitones either way
    double gainJitter = 0; // 0..1, gain lowered by up to this fraction
};

struct FxVoice {
    FxWave wave = FxWave::Sine;
    double freq = 440;
    double freqTo = 0; // 0: no sweep
    double sweepTime = 0; // 0: the gate length
    FxCurve sweepCurve = FxCurve::Exp;
    double duty = 0.5;
    std::vector<FxPartial> partials;
    int unison = 1;
    double detune = 0; // cents between the outermost unison voices
    double start = 0;
    double length = -1; // gate in seconds; -1: until the end of the sound
    double gain = 1;
    FxEnvelope envelope;
    FxLfo vibrato; // depth in semitones
    FxLfo tremolo; // depth 0..1
    FxFilter lowpass;
    FxFilter highpass;
    FxRepeat repeat;
    std::vector<double> times; // start times (seconds after `start`); when given, they replace the repeats
};

struct FxDelay {
    double time = 0;
    double feedback = 0;
    double mix = 0;
    bool Active() const { return time > 0 && mix > 0; }
};

struct FxReverb {
    double mix = 0;
    double size = 0.5;
    double damp = 0.5;
    bool Active() const { return mix > 0; }
};

struct FxEffects {
    double gain = 1;
    FxFilter lowpass;
    FxFilter highpass;
    FxDelay delay;
    FxReverb reverb;
};

struct FxNote {
    double beat = 0;
    std::vector<double> freqs; // one per chord tone
    double beats = 1;
    double velocity = 1;
};

struct FxTrack {
    FxVoice instrument;
    std::vector<FxNote> notes;
    FxEffects effects;
};

struct FxRecipe {
    double duration = 0;
    uint32_t seed = 1;
    double normalize = 0; // peak to scale to; 0 scales by effects.gain instead
    FxLoop loop = FxLoop::None;
    double crossfade = 0;
    double bpm = 120;
    std::vector<FxVoice> voices;
    std::vector<FxTrack> tracks;
    FxEffects effects; // the master chain; its gain is the final level unless `normalize` is set
};

class FxRecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws FxRecipeError with "json.path: what is wrong".
FxRecipe ParseFxRecipe(const std::string& text);

// "A4" = 440 Hz; sharps "#", flats "b"; octaves -1..9. Throws FxRecipeError when malformed.
double NoteFrequency(const std::string& name);

} // namespace kap
