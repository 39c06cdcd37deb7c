// The Ogg Vorbis loader on any bytes: a clip it accepts has whole frames of finite samples.

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kap;
    std::shared_ptr<AudioClip> clip = DecodeOgg({data, size}, "fuzz.ogg");
    if (!clip)
        return 0;
    if (clip->Channels() <= 0 || clip->SampleRate() <= 0 || clip->Samples().size() % clip->Channels() != 0)
        std::abort();
    for (float s : clip->Samples())
        if (!std::isfinite(s))
            std::abort();
    return 0;
}
