#pragma once
// Reading and writing PNG files, plus the pixel helpers of screen capture.
//
// Decoding goes through libspng and accepts every PNG form (palette, grey, grey with alpha, RGB,
// RGBA, 1 to 16 bits, interlaced), always giving 8-bit RGBA with straight alpha, top row first.
// Encoding uses our own writer on zlib, tuned for drawings that are mostly transparent: runs of
// all-zero rows are written as hand-made deflate blocks, the rest is deflated in pieces on
// several threads and joined into one stream.

#include "engine/gfx/Texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kap {

// A decoded picture: 4 bytes r, g, b, a per pixel, rows top first, no padding.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Files wider or taller than this are refused before any pixel memory is taken, so a forged
// header cannot exhaust memory (8192 x 8192 RGBA is already 256 MB).
constexpr int kMaxPngDimension = 8192;

// Not a PNG, truncated, corrupt or too large: nothing, with a log line naming `source`.
std::optional<PngImage> DecodePng(std::span<const uint8_t> bytes, std::string_view source = "PNG data");
// Decodes into an existing texture, resizing it. On failure the texture is left as it was.
bool DecodePngInto(std::span<const uint8_t> bytes, Texture& texture, std::string_view source = "PNG data");
std::shared_ptr<Texture> DecodePngTexture(std::span<const uint8_t> bytes, std::string_view source = "PNG data");
// Reads and decodes a whole file; nullptr (with a log line) when it is missing or not a valid PNG.
std::shared_ptr<Texture> LoadPng(const std::filesystem::path& path);

// An 8-bit RGBA PNG of `width` x `height` pixels (rows top first, 4 * width bytes each).
// Empty result (with a log line) for a size of zero or beyond the PNG limits.
std::vector<uint8_t> EncodePng(const uint8_t* rgba, int width, int height);
// The same for 8-bit RGB pixels (3 bytes each), used for screenshots.
std::vector<uint8_t> EncodePngRgb(const uint8_t* rgb, int width, int height);
inline std::vector<uint8_t> EncodePng(const Texture& texture) {
    return EncodePng(texture.Data(), texture.Width(), texture.Height());
}

// Writes the texture as an RGBA PNG, whole: into a temporary file in the same folder, flushed to
// disk, then renamed over `path`, so a crash leaves the old file or the new one. Replaces an
// existing file. False (with a log line) on failure, in which case the old file is untouched.
bool SavePng(const Texture& texture, const std::filesystem::path& path);

// Screen capture: nearest-neighbour enlargement by a whole factor (1, 2 or 4 in use; 1 to 8
// accepted). Empty result (with a log line) for a bad factor or size.
std::vector<uint8_t> ScaleRgba(const uint8_t* rgba, int width, int height, int factor);
// Drops the alpha channel: 3 bytes per pixel.
std::vector<uint8_t> RgbFromRgba(const uint8_t* rgba, int width, int height);

} // namespace kap
