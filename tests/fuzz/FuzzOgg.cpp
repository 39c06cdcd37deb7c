// The Ogg Vorbis loader on any bytes: a clip it accepts has whole frames of finite samples.

#include "engine/audio/ClipLoader.h"
#include "fuzz/ClipCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kap::test::CheckAcceptedClip(kap::DecodeOgg({data, size}, "fuzz.ogg"));
    return 0;
}
