#pragma once
// libpng as the reference encoder the project's PNG encoder is measured against.

#include "engine/gfx/Texture.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kap::bench {

inline void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
inline void PngFlush(png_structp) {}

// The picture as libpng writes it; level < 0 keeps its defaults (zlib level 6, adaptive
// filters), `filters` false writes every row unfiltered.
inline std::vector<uint8_t> LibpngEncode(const Texture& tex, int level = -1, bool filters = true) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, tex.Width(), tex.Height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (level >= 0) png_set_compression_level(png, level);
    if (!filters) png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    std::vector<png_bytep> rows(size_t(tex.Height()));
    for (int y = 0; y < tex.Height(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(tex.Data() + size_t(y) * tex.Pitch());
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace kap::bench
