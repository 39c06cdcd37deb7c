/*
 * Turns the JSON text of a sound recipe into an FxRecipe and stops at the first problem it meets
 * with an FxRecipeError that names the place in the text. ParseFxRecipe wraps the root in an Obj,
 * which rejects unknown keys, then hands each section and its path down to one function per kind
 * of value. Layers and instruments share one voice reader, and tracks build their note lists from
 * a pattern. The functions keep no state between calls, but every Obj refers into the parsed tree,
 * so that tree must outlive them.
 */
#include "FxRecipe.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <set>

namespace kap {
namespace {

using Json = nlohmann::json;

// Throws in every case, which is why functions such as Curve and Wave can end in a call to it
// without returning a value. An empty path stands for the root and is printed as "(top)".
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw FxRecipeError((path.empty() ? std::string("(top)") : path) + ": " + what);
}

// Paths grow as the parser descends: "voices" becomes "voices[2]" through Index and
// "voices[2].freq" through Child. At the root the key stands alone, without a leading dot.
std::string Child(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// One JSON object with its path; every getter checks type and range.
class Obj {
public:
    // The allowed list is the complete set of keys for this object, so a key newly read by a
    // getter must be added here too, or recipes using it are refused. From here on only path_ may
    // be used, because path has been moved from.
    Obj(const Json& j, std::string path, std::initializer_list<const char*> allowed) : j_(j), path_(std::move(path)) {
        if (!j.is_object())
            Fail(path_, "expected an object");
        // Copied into strings so that the lookup compares text and not the addresses of the
        // literals.
        std::set<std::string> keys(allowed.begin(), allowed.end());
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!keys.count(it.key()))
                Fail(Child(path_, it.key()), "unknown key");
    }

    bool Has(const char* key) const { return j_.contains(key); }
    // Throws the JSON library's own exception for an absent key, without a recipe path, so callers
    // check Has first. The result refers into the parsed tree and stays valid after this Obj is
    // gone.
    const Json& At(const char* key) const { return j_.at(key); }
    std::string PathOf(const char* key) const { return Child(path_, key); }

    // The fallback is returned without a range check. Callers rely on this to pass a value outside
    // the range as a sign that the key was absent, as Voice does with -1 for "length".
    double Number(const char* key, double fallback, double lo, double hi) const {
        if (!Has(key))
            return fallback;
        return CheckNumber(At(key), PathOf(key), lo, hi);
    }
    int Int(const char* key, int fallback, int lo, int hi) const {
        if (!Has(key))
            return fallback;
        const Json& v = At(key);
        // The test is on the JSON type, so 3.0 is refused although its value is whole.
        if (!v.is_number_integer())
            Fail(PathOf(key), "expected a whole number");
        // Read as long long so that the range is checked before narrowing; a value such as
        // 4294967297 would otherwise turn into 1 on a platform with 32-bit int and pass.
        auto n = v.get<long long>();
        if (n < lo || n > hi)
            Fail(PathOf(key), "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        return static_cast<int>(n);
    }
    std::string Text(const char* key, const std::string& fallback) const {
        if (!Has(key))
            return fallback;
        if (!At(key).is_string())
            Fail(PathOf(key), "expected a text");
        return At(key).get<std::string>();
    }

    // Static, so that array elements, which have no key of their own, get the same check as named
    // members. Both bounds are inclusive.
    static double CheckNumber(const Json& v, const std::string& path, double lo, double hi) {
        if (!v.is_number())
            Fail(path, "expected a number");
        double d = v.get<double>();
        // NaN compares false with both bounds, so the range test alone would let it through.
        if (!std::isfinite(d) || d < lo || d > hi) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "must be between %g and %g", lo, hi);
            Fail(path, buf);
        }
        return d;
    }

private:
    // A reference, not a copy: the JSON value passed in must live longer than this object.
    const Json& j_;
    std::string path_;
};

// Half the sample rate is the highest frequency that sampled sound can represent.
constexpr double kMaxFreq = kFxSampleRate / 2.0;

// A frequency in Hz, or a note name.
double Frequency(const Json& v, const std::string& path) {
    if (v.is_string()) {
        try {
            // NoteFrequency knows nothing of the recipe, so its message is caught and thrown again
            // with the path in front.
            return NoteFrequency(v.get<std::string>());
        } catch (const FxRecipeError& e) {
            Fail(path, e.what());
        }
    }
    return Obj::CheckNumber(v, path, 0.01, kMaxFreq);
}

// A note of a track: a name or a MIDI number.
double NoteValue(const Json& v, const std::string& path) {
    if (v.is_string())
        return Frequency(v, path);
    // A bare number means a MIDI note here, whereas in Frequency it means Hz. 69 gives 440 Hz and
    // 60 gives 440 * 2^(-9/12), about 261.6 Hz. Fractions are accepted, so 60.5 lies a quarter
    // tone above 60.
    double midi = Obj::CheckNumber(v, path, 0, 127);
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

FxCurve Curve(const Obj& o, const char* key, FxCurve fallback) {
    std::string c = o.Text(key, "");
    if (c.empty())
        return fallback;
    if (c == "exp")
        return FxCurve::Exp;
    if (c == "linear")
        return FxCurve::Linear;
    Fail(o.PathOf(key), "expected \"exp\" or \"linear\"");
}

// Accepts three spellings: 800 for a fixed cutoff, [800, 200] for a moving one, or an object, the
// only form that can set the order. In the object "to" falls back to "from", so {"from": 800}
// means the same cutoffs as plain 800.
FxFilter Filter(const Json& v, const std::string& path) {
    FxFilter f;
    if (v.is_number()) {
        f.from = f.to = Obj::CheckNumber(v, path, 1, kMaxFreq);
    } else if (v.is_array()) {
        if (v.size() != 2)
            Fail(path, "expected [from, to]");
        f.from = Obj::CheckNumber(v[0], Index(path, 0), 1, kMaxFreq);
        f.to = Obj::CheckNumber(v[1], Index(path, 1), 1, kMaxFreq);
    } else {
        Obj o(v, path, {"from", "to", "order"});
        if (!o.Has("from"))
            Fail(path, "needs \"from\"");
        f.from = o.Number("from", 0, 1, kMaxFreq);
        f.to = o.Number("to", f.from, 1, kMaxFreq);
        f.order = o.Int("order", 1, 1, 4);
    }
    return f;
}

FxEnvelope Envelope(const Json& v, const std::string& path) {
    FxEnvelope e;
    // The array form needs all four values and leaves the curve at its default. In the object form
    // each missing key keeps the default of FxEnvelope.
    if (v.is_array()) {
        if (v.size() != 4)
            Fail(path, "expected [attack, decay, sustain, release]");
        e.attack = Obj::CheckNumber(v[0], Index(path, 0), 0, 60);
        e.decay = Obj::CheckNumber(v[1], Index(path, 1), 0, 60);
        e.sustain = Obj::CheckNumber(v[2], Index(path, 2), 0, 1);
        e.release = Obj::CheckNumber(v[3], Index(path, 3), 0, 60);
        return e;
    }
    Obj o(v, path, {"attack", "decay", "sustain", "release", "curve"});
    e.attack = o.Number("attack", e.attack, 0, 60);
    e.decay = o.Number("decay", e.decay, 0, 60);
    e.sustain = o.Number("sustain", e.sustain, 0, 1);
    e.release = o.Number("release", e.release, 0, 60);
    e.curve = Curve(o, "curve", e.curve);
    return e;
}

// The caller sets the depth limit because the meaning of depth depends on the use: Voice allows 24
// for vibrato but 1 for tremolo.
FxLfo Lfo(const Json& v, const std::string& path, double maxDepth) {
    Obj o(v, path, {"rate", "depth", "shape"});
    FxLfo l;
    l.rate = o.Number("rate", 0, 0, 200);
    l.depth = o.Number("depth", 0, 0, maxDepth);
    std::string shape = o.Text("shape", "sine");
    if (shape == "sine")
        l.shape = FxLfoShape::Sine;
    else if (shape == "random")
        l.shape = FxLfoShape::Random;
    else
        Fail(o.PathOf("shape"), "expected \"sine\" or \"random\"");
    return l;
}

FxDelay Delay(const Json& v, const std::string& path) {
    Obj o(v, path, {"time", "feedback", "mix"});
    FxDelay d;
    d.time = o.Number("time", 0.25, 0.001, 5);
    // Kept below 1, since echoes fed back at full strength would not die away.
    d.feedback = o.Number("feedback", 0.3, 0, 0.95);
    d.mix = o.Number("mix", 0.3, 0, 1);
    return d;
}

FxReverb Reverb(const Json& v, const std::string& path) {
    Obj o(v, path, {"mix", "size", "damp"});
    FxReverb r;
    r.mix = o.Number("mix", 0.25, 0, 1);
    r.size = o.Number("size", 0.5, 0, 1);
    r.damp = o.Number("damp", 0.5, 0, 1);
    return r;
}

// Serves both the whole recipe and a single track, so both key lists must contain the five names
// read here. An absent key leaves the member as it was, while an empty object switches the effect
// on with its defaults: "reverb": {} gives mix 0.25, size 0.5 and damp 0.5.
void Effects(const Obj& o, FxEffects& fx) {
    fx.gain = o.Number("gain", fx.gain, 0, 100);
    if (o.Has("lowpass"))
        fx.lowpass = Filter(o.At("lowpass"), o.PathOf("lowpass"));
    if (o.Has("highpass"))
        fx.highpass = Filter(o.At("highpass"), o.PathOf("highpass"));
    if (o.Has("delay"))
        fx.delay = Delay(o.At("delay"), o.PathOf("delay"));
    if (o.Has("reverb"))
        fx.reverb = Reverb(o.At("reverb"), o.PathOf("reverb"));
}

// The comparison is case-sensitive. A new wave needs an entry in the table and its name in the
// error message.
FxWave Wave(const Obj& o) {
    std::string w = o.Text("wave", "sine");
    static const std::pair<const char*, FxWave> names[] = {
        {"sine", FxWave::Sine}, {"square", FxWave::Square}, {"saw", FxWave::Saw}, {"triangle", FxWave::Triangle},
        {"noise", FxWave::Noise}, {"pink", FxWave::Pink}, {"brown", FxWave::Brown}};
    for (auto& [name, wave] : names)
        if (w == name)
            return wave;
    Fail(o.PathOf("wave"), "unknown wave \"" + w + "\" (sine, square, saw, triangle, noise, pink, brown)");
}

enum class VoiceUse { Layer, Instrument };

// The two key lists are what separates the uses. An instrument that gives "freq" or "start" fails
// as having an unknown key, so the reads of those keys further down simply yield their fallbacks
// for it. "about" is accepted but not read, which leaves room for a remark in the recipe.
FxVoice Voice(const Json& v, const std::string& path, VoiceUse use) {
    // An instrument takes pitch, start and length from its notes.
    Obj o = use == VoiceUse::Layer
                ? Obj(v, path, {"wave", "freq", "freqTo", "sweepTime", "sweepCurve", "duty", "partials", "unison",
                                "detune", "start", "length", "gain", "envelope", "vibrato", "tremolo", "lowpass",
                                "highpass", "repeat", "times", "about"})
                : Obj(v, path, {"wave", "duty", "partials", "unison", "detune", "gain", "envelope", "vibrato",
                                "tremolo", "lowpass", "highpass", "about"});
    FxVoice voice;
    voice.wave = Wave(o);
    if (o.Has("freq"))
        voice.freq = Frequency(o.At("freq"), o.PathOf("freq"));
    if (o.Has("freqTo"))
        voice.freqTo = Frequency(o.At("freqTo"), o.PathOf("freqTo"));
    voice.sweepTime = o.Number("sweepTime", 0, 0, 600);
    voice.sweepCurve = Curve(o, "sweepCurve", FxCurve::Exp);
    voice.duty = o.Number("duty", 0.5, 0.01, 0.99);
    if (o.Has("partials")) {
        const Json& p = o.At("partials");
        std::string pp = o.PathOf("partials");
        if (!p.is_array() || p.empty())
            Fail(pp, "expected a list of [ratio, gain] or [ratio, gain, decay]");
        // Depends on the wave having been read above. Leaving "wave" out passes, since it defaults
        // to sine.
        if (voice.wave != FxWave::Sine)
            Fail(pp, "partials are sine partials: leave \"wave\" out or set it to \"sine\"");
        for (size_t i = 0; i < p.size(); ++i) {
            std::string ip = Index(pp, i);
            if (!p[i].is_array() || p[i].size() < 2 || p[i].size() > 3)
                Fail(ip, "expected [ratio, gain] or [ratio, gain, decay]");
            FxPartial part;
            part.ratio = Obj::CheckNumber(p[i][0], Index(ip, 0), 0.01, 64);
            part.gain = Obj::CheckNumber(p[i][1], Index(ip, 1), 0, 10);
            if (p[i].size() == 3)
                part.decay = Obj::CheckNumber(p[i][2], Index(ip, 2), 0, 60);
            voice.partials.push_back(part);
        }
    }
    voice.unison = o.Int("unison", 1, 1, 16);
    voice.detune = o.Number("detune", 0, 0, 100);
    voice.start = o.Number("start", 0, 0, 600);
    // -1 lies outside the permitted range, so it can only mean that no length was given; an
    // explicit 0 stays distinguishable.
    voice.length = o.Number("length", -1, 0, 600);
    voice.gain = o.Number("gain", 1, 0, 100);
    if (o.Has("envelope"))
        voice.envelope = Envelope(o.At("envelope"), o.PathOf("envelope"));
    if (o.Has("vibrato"))
        voice.vibrato = Lfo(o.At("vibrato"), o.PathOf("vibrato"), 24);
    if (o.Has("tremolo"))
        voice.tremolo = Lfo(o.At("tremolo"), o.PathOf("tremolo"), 1);
    if (o.Has("lowpass"))
        voice.lowpass = Filter(o.At("lowpass"), o.PathOf("lowpass"));
    if (o.Has("highpass"))
        voice.highpass = Filter(o.At("highpass"), o.PathOf("highpass"));
    if (o.Has("repeat")) {
        Obj r(o.At("repeat"), o.PathOf("repeat"), {"count", "interval", "jitter", "freqJitter", "gainJitter"});
        voice.repeat.count = r.Int("count", 1, 1, 10000);
        voice.repeat.interval = r.Number("interval", 0, 0, 600);
        voice.repeat.jitter = r.Number("jitter", 0, 0, 600);
        voice.repeat.freqJitter = r.Number("freqJitter", 0, 0, 24);
        voice.repeat.gainJitter = r.Number("gainJitter", 0, 0, 1);
    }
    // Has to come after "repeat", because the check at the end of this block looks at the count
    // read there. A repeat with a count of 1 may stand beside "times".
    if (o.Has("times")) {
        const Json& t = o.At("times");
        if (!t.is_array())
            Fail(o.PathOf("times"), "expected a list of seconds");
        for (size_t i = 0; i < t.size(); ++i)
            voice.times.push_back(Obj::CheckNumber(t[i], Index(o.PathOf("times"), i), 0, 600));
        if (voice.times.empty())
            Fail(o.PathOf("times"), "needs at least one time");
        if (voice.repeat.count > 1)
            Fail(o.PathOf("times"), "give either \"times\" or a repeat \"count\", not both");
    }
    return voice;
}

// Reads [beat, note, beats, velocity] or the object form, in which "beats" and "velocity" default
// to 1. The pitch is only located at first, so that both forms share the chord and transpose
// handling below.
FxNote Note(const Json& v, const std::string& path, double transpose) {
    FxNote n;
    const Json* pitch = nullptr;
    std::string pitchPath;
    if (v.is_array()) {
        if (v.size() < 3 || v.size() > 4)
            Fail(path, "expected [beat, note, beats] or [beat, note, beats, velocity]");
        n.beat = Obj::CheckNumber(v[0], Index(path, 0), 0, 100000);
        pitch = &v[1];
        pitchPath = Index(path, 1);
        n.beats = Obj::CheckNumber(v[2], Index(path, 2), 0.001, 100000);
        if (v.size() == 4)
            n.velocity = Obj::CheckNumber(v[3], Index(path, 3), 0, 10);
    } else {
        Obj o(v, path, {"beat", "note", "beats", "velocity"});
        if (!o.Has("beat") || !o.Has("note"))
            Fail(path, "needs \"beat\" and \"note\"");
        n.beat = o.Number("beat", 0, 0, 100000);
        // Points into the parsed tree and not into o, so it remains valid after this block ends.
        pitch = &o.At("note");
        pitchPath = o.PathOf("note");
        n.beats = o.Number("beats", 1, 0.001, 100000);
        n.velocity = o.Number("velocity", 1, 0, 10);
    }
    // Transpose counts semitones: 12 doubles the frequency, and -12 halves it.
    double shift = std::pow(2.0, transpose / 12.0);
    if (pitch->is_array()) {
        if (pitch->empty())
            Fail(pitchPath, "a chord needs at least one note");
        for (size_t i = 0; i < pitch->size(); ++i)
            n.freqs.push_back(NoteValue((*pitch)[i], Index(pitchPath, i)) * shift);
    } else {
        n.freqs.push_back(NoteValue(*pitch, pitchPath) * shift);
    }
    // Checked after the shift, because a note in range can leave it when transposed: 48 semitones
    // multiply the frequency by 16. For a chord the message names the whole chord, not the single
    // note.
    for (double f : n.freqs)
        if (f >= kMaxFreq)
            Fail(pitchPath, "note too high");
    return n;
}

FxTrack Track(const Json& v, const std::string& path) {
    Obj o(v, path, {"instrument", "notes", "gain", "lowpass", "highpass", "delay", "reverb", "repeat", "transpose", "about"});
    FxTrack t;
    if (!o.Has("instrument") || !o.Has("notes"))
        Fail(path, "needs \"instrument\" and \"notes\"");
    t.instrument = Voice(o.At("instrument"), o.PathOf("instrument"), VoiceUse::Instrument);
    Effects(o, t.effects);
    // Read before the notes, since Note already applies it to the frequencies it stores.
    double transpose = o.Number("transpose", 0, -48, 48);
    int count = 1;
    double every = 0;
    if (o.Has("repeat")) {
        Obj r(o.At("repeat"), o.PathOf("repeat"), {"count", "every"});
        count = r.Int("count", 1, 1, 1000);
        every = r.Number("every", 0, 0, 100000);
        // With a length of 0 all copies would land on the same beats.
        if (count > 1 && every <= 0)
            Fail(r.PathOf("every"), "a repeated pattern needs its length in beats");
    }
    const Json& notes = o.At("notes");
    if (!notes.is_array())
        Fail(o.PathOf("notes"), "expected a list of notes");
    // Parsed once and then copied, so an error points to the note as written and is not tied to a
    // repetition.
    std::vector<FxNote> pattern;
    for (size_t i = 0; i < notes.size(); ++i)
        pattern.push_back(Note(notes[i], Index(o.PathOf("notes"), i), transpose));
    for (int k = 0; k < count; ++k)
        for (FxNote n : pattern) {
            // n is a copy, so the pattern stays unshifted for the next round. With "every" 4 and a
            // count of 3, a note on beat 1 lands on beats 1, 5 and 9. Copies are appended one
            // after another, so the list need not be in beat order if the pattern is longer than
            // "every".
            n.beat += k * every;
            t.notes.push_back(n);
        }
    return t;
}

} // namespace

// Takes a capital letter, at most one # or b, and an octave from -1 to 9. "C#3" gives semitone 1
// and MIDI 12 * 4 + 1 = 49, about 138.6 Hz. The length test comes first because the code below
// reads name[1].
double NoteFrequency(const std::string& name) {
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        throw FxRecipeError("\"" + name + "\" is not a note (like \"A4\", \"C#3\", \"Bb2\")");
    int semitone = steps[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        // May fall to -1 for "Cb4", which gives MIDI 12 * 5 - 1 = 59, the same as "B3", so no
        // wrap-around is needed.
        --semitone;
        ++i;
    }
    std::string octave = name.substr(i);
    // Only "-1" or a single digit gets past this, so std::stoi below cannot fail. A second
    // accidental, as in "C##4", leaves "#4" here and is refused.
    bool ok = !octave.empty() && (octave == "-1" || (octave.size() == 1 && octave[0] >= '0' && octave[0] <= '9'));
    if (!ok)
        throw FxRecipeError("\"" + name + "\" is not a note (like \"A4\", \"C#3\", \"Bb2\")");
    int midi = 12 * (std::stoi(octave) + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

FxRecipe ParseFxRecipe(const std::string& text) {
    Json root;
    try {
        root = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::parse_error& e) {
        throw FxRecipeError(std::string("not valid JSON: ") + e.what());
    }
    Obj o(root, "", {"duration", "seed", "gain", "normalize", "loop", "crossfade", "bpm", "voices", "tracks",
                     "lowpass", "highpass", "delay", "reverb", "about"});
    FxRecipe r;
    // Tested separately because Number would quietly return its fallback of 0, which is not a
    // valid duration.
    if (!o.Has("duration"))
        Fail("duration", "missing (seconds)");
    r.duration = o.Number("duration", 0, 0.001, 120);
    r.seed = static_cast<uint32_t>(o.Int("seed", 1, 0, 0x7fffffff));
    r.normalize = o.Number("normalize", 0, 0, 0.999);
    Effects(o, r.effects);
    std::string loop = o.Text("loop", "none");
    if (loop == "none")
        r.loop = FxLoop::None;
    else if (loop == "crossfade")
        r.loop = FxLoop::Crossfade;
    else if (loop == "wrap")
        r.loop = FxLoop::Wrap;
    else
        Fail(o.PathOf("loop"), "expected \"none\", \"crossfade\" or \"wrap\"");
    // Needs the loop kind and the duration, so both are read earlier. The default is a quarter of
    // the duration, at most one second: 2 s gives 0.5 and 10 s gives 1, which always satisfies the
    // limit of half the duration checked next.
    r.crossfade = o.Number("crossfade", r.loop == FxLoop::Crossfade ? std::min(1.0, r.duration / 4) : 0, 0, 60);
    if (r.loop == FxLoop::Crossfade && (r.crossfade <= 0 || r.crossfade > r.duration / 2))
        Fail(o.PathOf("crossfade"), "must be above 0 and at most half the duration");
    // Any "crossfade" key is refused for the other loop kinds, even a 0, so that a setting without
    // effect does not go unnoticed.
    if (r.loop != FxLoop::Crossfade && o.Has("crossfade"))
        Fail(o.PathOf("crossfade"), "only used with \"loop\": \"crossfade\"");
    r.bpm = o.Number("bpm", 120, 1, 1000);
    if (o.Has("voices")) {
        const Json& v = o.At("voices");
        if (!v.is_array())
            Fail(o.PathOf("voices"), "expected a list of voices");
        for (size_t i = 0; i < v.size(); ++i)
            r.voices.push_back(Voice(v[i], Index(o.PathOf("voices"), i), VoiceUse::Layer));
    }
    if (o.Has("tracks")) {
        const Json& t = o.At("tracks");
        if (!t.is_array())
            Fail(o.PathOf("tracks"), "expected a list of tracks");
        for (size_t i = 0; i < t.size(); ++i)
            r.tracks.push_back(Track(t[i], Index(o.PathOf("tracks"), i)));
    }
    // Counts what was read, not which keys exist, so "voices": [] on its own is refused as well.
    if (r.voices.empty() && r.tracks.empty())
        Fail("", "a recipe needs \"voices\" or \"tracks\"");
    return r;
}

} // namespace kap
