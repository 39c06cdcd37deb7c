#pragma once
// A sound held in memory: interleaved float samples (-1..1) at a sample rate. Clips are shared
// (std::shared_ptr) between the loader, the sources that play them and the device's chunk cache.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kap {

class AudioClip {
public:
    // A clip of `frames` silent sample frames; the microphone records into one of these.
    // Sizes that make no sense (no channels, a rate of 0, negative length) give nullptr.
    static std::shared_ptr<AudioClip> Create(std::string name, int frames, int channels, int sampleRate);

    // Takes interleaved samples; a trailing partial frame is dropped.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    // Length in sample frames (one frame holds one sample per channel).
    int Frames() const { return static_cast<int>(samples_.size() / static_cast<size_t>(channels_)); }
    // Length in seconds.
    float Length() const { return static_cast<float>(Frames()) / static_cast<float>(sampleRate_); }

    const std::vector<float>& Samples() const { return samples_; }

    // Copies interleaved samples starting at frame `offsetFrames` into `out`; what lies past the
    // end of the clip is written as silence. False (and `out` silent) when the offset is outside
    // the clip.
    bool GetData(std::span<float> out, int offsetFrames) const;
    // Overwrites interleaved samples starting at frame `offsetFrames`; samples that would fall
    // past the end are dropped. False when the offset is outside the clip.
    bool SetData(std::span<const float> data, int offsetFrames);

    // Grows by one at every change of the samples, so a device can tell that a converted copy
    // of the clip is out of date.
    uint64_t Revision() const { return revision_; }

private:
    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<float> samples_;
    uint64_t revision_ = 0;
};

} // namespace kap
