#pragma once
// What the sound loaders promise of a clip they accept: whole frames of finite samples. A fuzz
// target aborts where one breaks it.

#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace kap::test {

inline void CheckAcceptedClip(const std::shared_ptr<AudioClip>& clip) {
    if (!clip)
        return;
    if (clip->Channels() <= 0 || clip->SampleRate() <= 0 || clip->Samples().size() % clip->Channels() != 0)
        std::abort();
    for (float s : clip->Samples())
        if (!std::isfinite(s))
            std::abort();
}

} // namespace kap::test
