#pragma once
// Turns a TextLayout into pixels: every shown glyph's coverage, in its run's colour, blended
// into one RGBA8 bitmap that just covers the ink.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kap {

class FontLibrary;
class TextLayout;

// Straight (not premultiplied) alpha, four bytes r, g, b, a per pixel, row 0 at the top.
// The bitmap covers only the pixels that glyphs touch: its top-left pixel lies `left`, `top`
// pixels from the layout rectangle's top-left corner (x right, y down), at `scale` pixels per
// canvas unit. Text that shows nothing (empty, blank or fully transparent) gives a 0 x 0 bitmap.
struct TextBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    float scale = 1;
    std::vector<uint8_t> rgba;

    bool Empty() const { return width == 0 || height == 0; }
    size_t Bytes() const { return rgba.size(); }
    // Outside the bitmap: transparent black.
    uint32_t PixelAt(int x, int y) const;  // 0xRRGGBBAA
    uint8_t AlphaAt(int x, int y) const { return static_cast<uint8_t>(PixelAt(x, y) & 0xFF); }
};

enum class GlyphCaching { On, Off };

class TextRasterizer {
public:
    // A bitmap larger than this many pixels is cut to it (and logged), so a runaway label
    // cannot take all memory.
    static constexpr size_t kMaxPixels = size_t(4096) * 4096;
    static constexpr int kMaxDimension = 8192;

    // Glyphs are drawn from fonts opened at the run's size times scale, each placed at its
    // layout position times scale, rounded to whole pixels. A scale of 0 or less, or one that is
    // not finite, gives an empty bitmap.
    static TextBitmap Render(const TextLayout& layout, float scale, FontLibrary& fonts,
                             GlyphCaching caching = GlyphCaching::On);
};

} // namespace kap
