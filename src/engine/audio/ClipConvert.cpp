/*
 * Mixes a clip down to one channel first and then resamples that single channel, so interpolation
 * runs once per output frame whatever the channel count.
 */
#include "engine/audio/ClipConvert.h"

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace kap {

std::shared_ptr<AudioClip> ToMono(const AudioClip& clip, int sampleRate) {
    if (sampleRate < 1)
        return nullptr;
    const int channels = clip.Channels();
    const int frames = clip.Frames();
    const auto& in = clip.Samples();
    std::vector<float> mono(static_cast<size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += in[static_cast<size_t>(f) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        mono[static_cast<size_t>(f)] = sum / static_cast<float>(channels);
    }
    // An empty clip must leave here: further down, mono.size() - 1 would wrap and mono.back()
    // would have no element.
    if (sampleRate == clip.SampleRate() || frames == 0)
        return std::make_shared<AudioClip>(clip.Name(), 1, sampleRate, std::move(mono));

    // Step is the number of input frames per output frame. Going from 44100 to 22050 gives 2, so 5
    // frames become llround(2.5) = 3, read at positions 0, 2 and 4.
    const double step = static_cast<double>(clip.SampleRate()) / sampleRate;
    const auto outFrames = static_cast<size_t>(std::llround(static_cast<double>(frames) / step));
    std::vector<float> out(outFrames);
    for (size_t i = 0; i < outFrames; ++i) {
        double pos = static_cast<double>(i) * step;
        auto a = static_cast<size_t>(pos);
        // The last input frame has no right neighbour to blend with, so positions from there on
        // repeat it.
        if (a >= mono.size() - 1) {
            out[i] = mono.back();
            continue;
        }
        auto t = static_cast<float>(pos - static_cast<double>(a));
        out[i] = mono[a] + (mono[a + 1] - mono[a]) * t;
    }
    return std::make_shared<AudioClip>(clip.Name(), 1, sampleRate, std::move(out));
}

} // namespace kap
