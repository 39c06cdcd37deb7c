/*
 * Turns the raw bytes of an X window dump into 8-bit RGBA rows, top row first. ParseXwd reads the
 * big-endian header, refuses dumps it can't handle, and then walks the pixel rows; Be32 serves the
 * header and Channel spreads each colour mask's bits to 0..255. The checks come before the first
 * write to the image, so a refused dump leaves the caller's image as it was and gives only a
 * reason.
 */
#include "gui/XwdImage.h"

#include <bit>

namespace kap {
namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Scales a masked channel to 8 bits.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    // A zero mask has no lowest set bit and would lead to a division by zero below.
    if (!mask)
        return 0;
    // Mask 0xf800 gives shift 11 and max 31, so a full channel of 31 becomes 31 * 255 / 31 = 255.
    int shift = std::countr_zero(mask);
    uint32_t max = mask >> shift;
    uint32_t v = (pixel & mask) >> shift;
    return static_cast<uint8_t>(v * 255 / max);
}

} // namespace

bool ParseXwd(const std::vector<uint8_t>& bytes, XwdImage& out, std::string& error) {
    constexpr size_t kHeaderFields = 25;
    if (bytes.size() < kHeaderFields * 4) {
        error = "shorter than an XWD header";
        return false;
    }
    uint32_t h[kHeaderFields];
    for (size_t i = 0; i < kHeaderFields; ++i)
        h[i] = Be32(bytes.data() + i * 4);
    uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5], byteOrder = h[7];
    uint32_t bitsPerPixel = h[11], bytesPerLine = h[12], redMask = h[14], greenMask = h[15], blueMask = h[16];
    uint32_t ncolors = h[19];
    if (version != 7 || format != 2) {
        error = "not a version 7 ZPixmap dump";
        return false;
    }
    if (bitsPerPixel != 32 && bitsPerPixel != 24) {
        error = "unsupported " + std::to_string(bitsPerPixel) + " bits per pixel";
        return false;
    }
    // The upper bound keeps width times bytes per pixel within 32 bits (16384 * 4 = 65536) and
    // lets both sizes fit an int.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || bytesPerLine < width * (bitsPerPixel / 8)) {
        error = "bad size";
        return false;
    }
    // Pixels start after the header and the colour map of 12 bytes per entry; 64-bit sums keep
    // large header values from wrapping past the length check.
    uint64_t dataStart = uint64_t(headerSize) + uint64_t(ncolors) * 12;
    if (headerSize < kHeaderFields * 4 || dataStart + uint64_t(bytesPerLine) * height > bytes.size()) {
        error = "truncated";
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // Filling with 255 sets alpha here, so the loop writes only three bytes per pixel.
    out.rgba.assign(size_t(width) * height * 4, 255);
    int bpp = static_cast<int>(bitsPerPixel / 8);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = bytes.data() + dataStart + uint64_t(y) * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * bpp;
            uint32_t pixel = 0;
            // Byte order 0 means the least significant byte comes first; otherwise the first byte
            // takes the highest shift, 16 for 3 bytes and 24 for 4.
            for (int i = 0; i < bpp; ++i)
                pixel |= uint32_t(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (bpp - 1 - i));
            uint8_t* o = out.rgba.data() + (size_t(y) * width + x) * 4;
            o[0] = Channel(pixel, redMask);
            o[1] = Channel(pixel, greenMask);
            o[2] = Channel(pixel, blueMask);
        }
    }
    return true;
}

} // namespace kap
