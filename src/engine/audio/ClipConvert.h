#pragma once
// Turning a clip into another channel count and sample rate: channels are mixed down to mono by
// their mean, the rate is changed by linear interpolation between neighbouring frames.

#include <memory>

#include "engine/audio/fwd.h"

namespace kap {

// A mono copy of `clip` at `sampleRate` (a copy even when nothing changes); nullptr for a rate
// below 1. The length in seconds stays the same, rounded to whole frames.
std::shared_ptr<AudioClip> ToMono(const AudioClip& clip, int sampleRate);

} // namespace kap
