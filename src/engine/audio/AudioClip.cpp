/*
 * Builds clips and copies sample ranges in and out of them, with offsets counted in frames and
 * span sizes in single samples.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace kap {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frames, int channels, int sampleRate) {
    if (frames < 0 || channels < 1 || sampleRate < 1)
        return nullptr;
    std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
    return std::make_shared<AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), channels_(std::max(channels, 1)), sampleRate_(std::max(sampleRate, 1)),
      samples_(std::move(samples)) {
    // Cuts to whole frames: 7 samples in 2 channels become 6. The clamp of channels_ to at least 1
    // keeps this remainder from dividing by zero.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
}

bool AudioClip::GetData(std::span<float> out, int offsetFrames) const {
    std::fill(out.begin(), out.end(), 0.0f);
    if (offsetFrames < 0 || offsetFrames > Frames())
        return false;
    // An offset equal to Frames() passes the check and copies nothing. As start never exceeds
    // samples_.size(), the subtraction below cannot wrap.
    size_t start = static_cast<size_t>(offsetFrames) * static_cast<size_t>(channels_);
    size_t count = std::min(out.size(), samples_.size() - start);
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(start), count, out.begin());
    return true;
}

bool AudioClip::SetData(std::span<const float> data, int offsetFrames) {
    if (offsetFrames < 0 || offsetFrames > Frames())
        return false;
    size_t start = static_cast<size_t>(offsetFrames) * static_cast<size_t>(channels_);
    size_t count = std::min(data.size(), samples_.size() - start);
    std::copy_n(data.begin(), count, samples_.begin() + static_cast<std::ptrdiff_t>(start));
    // Counts every accepted call, even one that copied no samples; a refused offset leaves the
    // revision alone.
    ++revision_;
    return true;
}

} // namespace kap
