// The PNG decoder on any bytes; a picture it accepts is encoded again and decodes to the same
// pixels.

#include "engine/gfx/PngCodec.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kap;
    std::optional<PngImage> image = DecodePng({data, size}, "fuzz.png");
    if (!image)
        return 0;
    if (image->rgba.size() != std::size_t(image->width) * std::size_t(image->height) * 4)
        std::abort();
    std::vector<uint8_t> again = EncodePng(image->rgba.data(), image->width, image->height);
    std::optional<PngImage> back = DecodePng(again, "re-encoded");
    if (!back || back->rgba != image->rgba)
        std::abort();
    return 0;
}
