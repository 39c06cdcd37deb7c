#include "FxSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace kap {
namespace {

constexpr double kRate = kFxSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Room left after the loop end in "wrap" mode for releases and echoes, folded onto the start.
constexpr double kWrapTail = 12.0;

// splitmix64: small, fast and the same on every platform, so renders are reproducible.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    double Signed() { return 2.0 * Uniform() - 1.0; }

private:
    uint64_t state_;
};

// 0..1 over x = 0..1: from 1 down to 0, exponential-looking but reaching 0 exactly.
double Fall(double x, FxCurve curve) {
    x = std::clamp(x, 0.0, 1.0);
    if (curve == FxCurve::Linear)
        return 1.0 - x;
    static const double e5 = std::exp(-5.0);
    return (std::exp(-5.0 * x) - e5) / (1.0 - e5);
}

double EnvelopeHeld(const FxEnvelope& e, double t) {
    if (t < e.attack)
        return t / e.attack;
    t -= e.attack;
    if (t < e.decay)
        return e.sustain + (1.0 - e.sustain) * Fall(t / e.decay, e.curve);
    return e.sustain;
}

double EnvelopeAt(const FxEnvelope& e, double t, double gate) {
    if (t < gate)
        return EnvelopeHeld(e, t);
    if (e.release <= 0)
        return 0;
    return EnvelopeHeld(e, gate) * Fall((t - gate) / e.release, e.curve);
}

// The time after which an instance is silent.
double SoundingTime(const FxEnvelope& e, double gate) {
    double held = e.sustain <= 0 ? std::min(gate, e.attack + e.decay) : gate;
    return held + e.release;
}

double Coefficient(double cutoff) { return 1.0 - std::exp(-kTwoPi * std::min(cutoff, kRate * 0.49) / kRate); }

// A chain of one-pole sections with a cutoff that glides exponentially from `from` to `to`.
class OnePole {
public:
    OnePole(const FxFilter& f, bool high, double seconds)
        : filter_(f), high_(high), glide_(f.to != f.from && seconds > 0),
          ratio_(glide_ ? std::log(f.to / f.from) / (seconds * kRate) : 0), a_(Coefficient(f.from)) {}

    double Process(double x, size_t i) {
        if (glide_)
            a_ = Coefficient(filter_.from * std::exp(ratio_ * static_cast<double>(i)));
        for (int k = 0; k < filter_.order; ++k) {
            state_[k] += a_ * (x - state_[k]);
            x = high_ ? x - state_[k] : state_[k];
        }
        return x;
    }

private:
    FxFilter filter_;
    bool high_;
    bool glide_;
    double ratio_;
    double a_;
    std::array<double, 4> state_{};
};

// A slow random curve in 0..1: fresh random points `rate` times a second, eased between.
class RandomLfo {
public:
    RandomLfo(double rate, Rng& rng) : step_(rate / kRate), a_(rng.Uniform()), b_(rng.Uniform()), rng_(rng) {}
    double Next() {
        double v = a_ + (b_ - a_) * (0.5 - 0.5 * std::cos(std::numbers::pi * pos_));
        pos_ += step_;
        if (pos_ >= 1.0) {
            pos_ -= 1.0;
            a_ = b_;
            b_ = rng_.Uniform();
        }
        return v;
    }

private:
    double step_;
    double pos_ = 0;
    double a_, b_;
    Rng& rng_;
};

// Band-limited edges (polyBLEP) keep square and saw waves from aliasing into a hiss.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0;
}

double Oscillator(FxWave wave, double p, double dt, double duty) {
    switch (wave) {
    case FxWave::Sine: return std::sin(kTwoPi * p);
    case FxWave::Square: {
        double v = p < duty ? 1.0 : -1.0;
        v += PolyBlep(p, dt);
        v -= PolyBlep(std::fmod(p + 1.0 - duty, 1.0), dt);
        return v;
    }
    case FxWave::Saw: return 2.0 * p - 1.0 - PolyBlep(p, dt);
    case FxWave::Triangle: return 1.0 - 4.0 * std::fabs(std::fmod(p + 0.25, 1.0) - 0.5);
    default: return 0;
    }
}

struct Noise {
    FxWave wave;
    Rng& rng;
    std::array<double, 7> pink{};
    double brown = 0;
    double Next() {
        double w = rng.Signed();
        if (wave == FxWave::Noise)
            return w;
        if (wave == FxWave::Brown) {
            brown = (brown + 0.02 * w) / 1.02;
            return brown * 3.5;
        }
        // Paul Kellet's pink noise filter.
        pink[0] = 0.99886 * pink[0] + w * 0.0555179;
        pink[1] = 0.99332 * pink[1] + w * 0.0750759;
        pink[2] = 0.96900 * pink[2] + w * 0.1538520;
        pink[3] = 0.86650 * pink[3] + w * 0.3104856;
        pink[4] = 0.55000 * pink[4] + w * 0.5329522;
        pink[5] = -0.7616 * pink[5] - w * 0.0168980;
        double v = pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] + w * 0.5362;
        pink[6] = w * 0.115926;
        return v * 0.11;
    }
};

bool IsNoise(FxWave w) { return w == FxWave::Noise || w == FxWave::Pink || w == FxWave::Brown; }

// In a loop every steady tone is tuned to a whole number of cycles per loop (a shift of at most
// half a cycle per loop length, a few hundredths of a hertz), so the loop's end meets its start
// in phase and a crossfade over it neither dips nor swells.
double LoopTuned(double freq, double period) {
    if (period <= 0)
        return freq;
    return std::max(1.0, std::round(freq * period)) / period;
}

// Adds one sounding of `v` starting at `t0` seconds, held for `gate` seconds, at `freq`.
// `period` is the loop length in seconds, 0 for a one-shot.
void RenderInstance(const FxVoice& v, double t0, double gate, double freq, double gain, double period, Rng& rng,
                    std::vector<double>& out) {
    auto begin = static_cast<size_t>(std::llround(t0 * kRate));
    if (begin >= out.size() || gain <= 0)
        return;
    double sounding = SoundingTime(v.envelope, gate);
    size_t count = std::min(static_cast<size_t>(std::ceil(sounding * kRate)), out.size() - begin);
    if (count == 0)
        return;

    bool noise = IsNoise(v.wave);
    int unison = noise ? 1 : v.unison;
    size_t np = std::max<size_t>(v.partials.size(), 1);
    // One oscillator per unison copy and partial, each with its own (loop-tuned) base frequency;
    // sweep and vibrato then scale all of them alike.
    std::vector<double> base(static_cast<size_t>(unison) * np, 0.0);
    std::vector<double> phases(base.size(), 0.0);
    for (int u = 0; u < unison; ++u) {
        double detune = 1.0;
        if (unison > 1)
            detune = std::pow(2.0, v.detune * (static_cast<double>(u) / (unison - 1) - 0.5) / 1200.0);
        for (size_t p = 0; p < np; ++p) {
            double ratio = v.partials.empty() ? 1.0 : v.partials[p].ratio;
            base[static_cast<size_t>(u) * np + p] = LoopTuned(freq * detune * ratio, period);
            // Unison copies start at random phases so they do not cancel at the onset.
            if (u > 0)
                phases[static_cast<size_t>(u) * np + p] = rng.Uniform();
        }
    }
    double unisonGain = 1.0 / std::sqrt(static_cast<double>(unison));
    double vibratoRate = v.vibrato.shape == FxLfoShape::Sine ? LoopTuned(v.vibrato.rate, period) : v.vibrato.rate;
    double tremoloRate = v.tremolo.shape == FxLfoShape::Sine ? LoopTuned(v.tremolo.rate, period) : v.tremolo.rate;

    Noise noiseGen{v.wave, rng};
    double sweepTime = v.sweepTime > 0 ? v.sweepTime : gate;
    bool sweep = v.freqTo > 0 && v.freqTo != v.freq && sweepTime > 0;
    double seconds = static_cast<double>(count) / kRate;
    OnePole low(v.lowpass, false, seconds);
    OnePole high(v.highpass, true, seconds);
    RandomLfo vibRandom(std::max(v.vibrato.rate, 0.01), rng);
    RandomLfo tremRandom(std::max(v.tremolo.rate, 0.01), rng);
    double partialsTotal = 0;
    for (const auto& p : v.partials)
        partialsTotal += p.gain;
    if (partialsTotal <= 0)
        partialsTotal = 1;

    for (size_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double m = 1.0; // frequency factor of sweep and vibrato
        if (sweep) {
            double x = std::min(t / sweepTime, 1.0);
            m = v.sweepCurve == FxCurve::Exp ? std::pow(v.freqTo / v.freq, x) : 1.0 + (v.freqTo / v.freq - 1.0) * x;
        }
        if (v.vibrato.Active()) {
            double lfo = v.vibrato.shape == FxLfoShape::Sine ? std::sin(kTwoPi * vibratoRate * t)
                                                             : 2.0 * vibRandom.Next() - 1.0;
            m *= std::pow(2.0, v.vibrato.depth * lfo / 12.0);
        }
        double s = 0;
        if (noise) {
            s = noiseGen.Next();
        } else if (!v.partials.empty()) {
            for (size_t k = 0; k < base.size(); ++k) {
                const FxPartial& part = v.partials[k % np];
                double fp = base[k] * m;
                if (fp < kRate * 0.45) {
                    double g = part.gain / partialsTotal;
                    if (part.decay > 0)
                        g *= std::exp(-t / part.decay);
                    s += g * std::sin(kTwoPi * phases[k]);
                }
                phases[k] += fp / kRate;
                phases[k] -= std::floor(phases[k]);
            }
            s *= unisonGain;
        } else {
            for (size_t k = 0; k < base.size(); ++k) {
                double dt = std::min(base[k] * m / kRate, 0.5);
                s += Oscillator(v.wave, phases[k], dt, v.duty);
                phases[k] += dt;
                phases[k] -= std::floor(phases[k]);
            }
            s *= unisonGain;
        }
        double amp = EnvelopeAt(v.envelope, t, gate) * gain;
        if (v.tremolo.Active()) {
            double lfo = v.tremolo.shape == FxLfoShape::Sine ? 0.5 + 0.5 * std::sin(kTwoPi * tremoloRate * t)
                                                             : tremRandom.Next();
            amp *= 1.0 - v.tremolo.depth * lfo;
        }
        s *= amp;
        if (v.lowpass.Active())
            s = low.Process(s, i);
        if (v.highpass.Active())
            s = high.Process(s, i);
        out[begin + i] += s;
    }
}

// Every sounding of a layered voice: at `start` plus each listed time, or else the repeats.
void RenderVoice(const FxVoice& v, double soundEnd, double period, Rng& rng, std::vector<double>& out) {
    std::vector<double> starts;
    if (v.times.empty())
        for (int k = 0; k < v.repeat.count; ++k)
            starts.push_back(v.start + k * v.repeat.interval);
    for (double t : v.times)
        starts.push_back(v.start + t);
    for (double s : starts) {
        double t0 = s;
        double freq = v.freq;
        double gain = v.gain;
        if (v.repeat.jitter > 0)
            t0 = std::max(0.0, t0 + v.repeat.jitter * rng.Signed());
        if (v.repeat.freqJitter > 0)
            freq *= std::pow(2.0, v.repeat.freqJitter * rng.Signed() / 12.0);
        if (v.repeat.gainJitter > 0)
            gain *= 1.0 - v.repeat.gainJitter * rng.Uniform();
        double gate = v.length >= 0 ? v.length : std::max(0.0, soundEnd - t0);
        FxVoice shifted = v;
        if (v.freqTo > 0)
            shifted.freqTo = v.freqTo * freq / v.freq; // a jittered sweep keeps its shape
        shifted.freq = freq;
        RenderInstance(shifted, t0, gate, freq, gain, period, rng, out);
    }
}

class Delay {
public:
    static void Apply(const FxDelay& d, std::vector<double>& buf) {
        auto lag = static_cast<size_t>(std::llround(d.time * kRate));
        if (lag == 0 || lag >= buf.size())
            return;
        std::vector<double> line(buf.size(), 0.0);
        for (size_t n = lag; n < buf.size(); ++n)
            line[n] = buf[n - lag] + d.feedback * line[n - lag];
        for (size_t n = 0; n < buf.size(); ++n)
            buf[n] += d.mix * line[n];
    }
};

// A mono Freeverb: eight damped combs in parallel, four allpasses in series.
class Reverb {
public:
    static void Apply(const FxReverb& r, std::vector<double>& buf) {
        static const int combLengths[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int allpassLengths[] = {556, 441, 341, 225};
        double feedback = 0.7 + 0.28 * r.size;
        double damp = r.damp * 0.4;
        std::vector<std::vector<double>> combs, allpasses;
        for (int n : combLengths)
            combs.emplace_back(static_cast<size_t>(n), 0.0);
        for (int n : allpassLengths)
            allpasses.emplace_back(static_cast<size_t>(n), 0.0);
        std::array<double, 8> store{};
        std::array<size_t, 8> ci{};
        std::array<size_t, 4> ai{};
        for (double& x : buf) {
            double in = x * 0.015;
            double wet = 0;
            for (size_t c = 0; c < 8; ++c) {
                double y = combs[c][ci[c]];
                store[c] = y * (1.0 - damp) + store[c] * damp;
                combs[c][ci[c]] = in + store[c] * feedback;
                if (++ci[c] == combs[c].size())
                    ci[c] = 0;
                wet += y;
            }
            for (size_t a = 0; a < 4; ++a) {
                double y = allpasses[a][ai[a]];
                double out = y - wet;
                allpasses[a][ai[a]] = wet + y * 0.5;
                if (++ai[a] == allpasses[a].size())
                    ai[a] = 0;
                wet = out;
            }
            x = x * (1.0 - r.mix) + wet * 3.0 * r.mix;
        }
    }
};

enum class ApplyGain { No, Yes };

void ApplyEffects(const FxEffects& fx, std::vector<double>& buf, ApplyGain applyGain) {
    double seconds = static_cast<double>(buf.size()) / kRate;
    if (fx.lowpass.Active()) {
        OnePole f(fx.lowpass, false, seconds);
        for (size_t i = 0; i < buf.size(); ++i)
            buf[i] = f.Process(buf[i], i);
    }
    if (fx.highpass.Active()) {
        OnePole f(fx.highpass, true, seconds);
        for (size_t i = 0; i < buf.size(); ++i)
            buf[i] = f.Process(buf[i], i);
    }
    if (fx.delay.Active())
        Delay::Apply(fx.delay, buf);
    if (fx.reverb.Active())
        Reverb::Apply(fx.reverb, buf);
    if (applyGain == ApplyGain::Yes && fx.gain != 1.0)
        for (double& x : buf)
            x *= fx.gain;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

} // namespace

std::vector<float> RenderFx(const FxRecipe& recipe, std::vector<std::string>* warnings) {
    auto frames = static_cast<size_t>(std::llround(recipe.duration * kRate));
    double soundEnd = recipe.duration;
    size_t length = frames;
    double period = recipe.loop == FxLoop::None ? 0.0 : static_cast<double>(frames) / kRate;
    if (recipe.loop == FxLoop::Crossfade) {
        soundEnd += recipe.crossfade;
        length += static_cast<size_t>(std::llround(recipe.crossfade * kRate));
    } else if (recipe.loop == FxLoop::Wrap) {
        length += static_cast<size_t>(kWrapTail * kRate);
    }

    // Tones and noises are mixed apart because a loop crossfades them differently (below).
    std::vector<double> tones(length, 0.0);
    std::vector<double> noises(length, 0.0);
    for (size_t i = 0; i < recipe.voices.size(); ++i) {
        // Each voice draws from its own stream, so editing one voice leaves the others as they were.
        Rng rng(recipe.seed * 7919ull + i);
        const FxVoice& v = recipe.voices[i];
        RenderVoice(v, soundEnd, period, rng, IsNoise(v.wave) ? noises : tones);
    }
    double secondsPerBeat = 60.0 / recipe.bpm;
    for (size_t i = 0; i < recipe.tracks.size(); ++i) {
        const FxTrack& track = recipe.tracks[i];
        Rng rng(recipe.seed * 104729ull + i);
        std::vector<double> buf(length, 0.0);
        for (const FxNote& note : track.notes) {
            for (double f : note.freqs) {
                FxVoice v = track.instrument;
                v.freq = f;
                v.freqTo = 0;
                RenderInstance(v, note.beat * secondsPerBeat, note.beats * secondsPerBeat, f, note.velocity * v.gain,
                               period, rng, buf);
            }
        }
        ApplyEffects(track.effects, buf, ApplyGain::Yes);
        auto& into = IsNoise(track.instrument.wave) ? noises : tones;
        for (size_t n = 0; n < length; ++n)
            into[n] += buf[n];
    }
    // The master effects are linear, so running them on each part equals running them on the sum.
    ApplyEffects(recipe.effects, tones, ApplyGain::No);
    ApplyEffects(recipe.effects, noises, ApplyGain::No);

    std::vector<double> out(frames, 0.0);
    if (recipe.loop == FxLoop::Wrap) {
        // What rings past the end sounds again at the start, as it does when the loop repeats.
        for (size_t n = 0; n < length; ++n)
            out[n % frames] += tones[n] + noises[n];
    } else if (recipe.loop == FxLoop::Crossfade) {
        // The rendered overhang past the end fades out over the start while the start fades in,
        // so the last sample runs on into the first. Tones are in phase there (loop-tuned), so
        // their gains add up to one (linear); noise is uncorrelated, so its powers do.
        size_t fade = length - frames;
        for (size_t n = 0; n < frames; ++n)
            out[n] = tones[n] + noises[n];
        for (size_t n = 0; n < fade; ++n) {
            double x = (static_cast<double>(n) + 0.5) / static_cast<double>(fade);
            double in = std::sin(0.5 * std::numbers::pi * x), outGain = std::cos(0.5 * std::numbers::pi * x);
            out[n] = tones[n] * x + tones[frames + n] * (1.0 - x) + noises[n] * in + noises[frames + n] * outGain;
        }
    } else {
        for (size_t n = 0; n < frames; ++n)
            out[n] = tones[n] + noises[n];
    }

    if (recipe.loop == FxLoop::None) {
        // A DC blocker (10 Hz) keeps the start at zero; a short fade keeps the end from clicking.
        double r = 1.0 - kTwoPi * 10.0 / kRate;
        double prevX = 0, prevY = 0;
        for (double& x : out) {
            double y = x - prevX + r * prevY;
            prevX = x;
            prevY = y;
            x = y;
        }
        size_t tail = std::min(frames, static_cast<size_t>(0.005 * kRate));
        for (size_t n = 0; n < tail; ++n)
            out[frames - 1 - n] *= static_cast<double>(n) / static_cast<double>(tail);
    } else if (frames > 0) {
        // Removing the mean keeps a loop seamless, where a filter would change its start.
        double mean = 0;
        for (double x : out)
            mean += x;
        mean /= static_cast<double>(frames);
        for (double& x : out)
            x -= mean;
    }

    double peak = 0;
    for (double x : out)
        peak = std::max(peak, std::fabs(x));
    double scale = recipe.normalize > 0 ? (peak > 0 ? recipe.normalize / peak : 1.0) : recipe.effects.gain;
    if (peak * scale > 0.999) {
        if (warnings)
            warnings->push_back("peak " + std::to_string(peak * scale) + " would clip; level lowered to 0.98");
        scale = 0.98 / peak;
    }
    std::vector<float> result(frames);
    for (size_t n = 0; n < frames; ++n)
        result[n] = static_cast<float>(out[n] * scale);
    return result;
}

FxStats MeasureFx(std::span<const float> samples) {
    FxStats s;
    s.seconds = static_cast<double>(samples.size()) / kRate;
    double sum = 0, squares = 0;
    for (float x : samples) {
        s.peak = std::max(s.peak, static_cast<double>(std::fabs(x)));
        sum += x;
        squares += static_cast<double>(x) * x;
    }
    if (!samples.empty()) {
        s.dc = sum / static_cast<double>(samples.size());
        s.rms = std::sqrt(squares / static_cast<double>(samples.size()));
    }
    return s;
}

std::vector<uint8_t> EncodeFxWav(std::span<const float> samples) {
    auto dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataSize);
    PutTag(out, "RIFF");
    Put32(out, 36 + dataSize);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, kFxSampleRate);
    Put32(out, kFxSampleRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataSize);
    for (float s : samples) {
        double v = std::isfinite(s) ? std::clamp(static_cast<double>(s), -1.0, 1.0) : 0.0;
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::trunc(v * 32767.0))));
    }
    return out;
}

bool WriteFxWav(const std::filesystem::path& path, std::span<const float> samples, std::string& error) {
    std::vector<uint8_t> bytes = EncodeFxWav(samples);
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.flush();
        if (!file) {
            error = "cannot write " + temp.string();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename to " + path.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace kap
