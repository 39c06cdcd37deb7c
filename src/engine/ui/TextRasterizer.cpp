/*
 * Draws a finished layout into one tightly fitting bitmap in two passes. The first fetches a mask
 * for each visible glyph, turns its position into whole pixels and grows a bounding box around the
 * masks; the second blends the masks into a cleared buffer of that size. The buffer cannot be
 * allocated earlier, because its size and origin come from the box. Masks are held by pointer
 * between the passes, so their owners must live until the last blend.
 */
#include "engine/ui/TextRasterizer.h"

#include "engine/platform/Log.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>

namespace kap {

uint32_t TextBitmap::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const uint8_t* p = rgba.data() + (size_t(y) * width + x) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

namespace {

struct PlacedGlyph {
    const GlyphMask* mask;
    int x, y;  // bitmap-independent pixel position of the mask's top-left
    Color32 color;
};

// Source "over" destination with straight alpha.
inline void Blend(uint8_t* d, Color32 c, int coverage) {
    // Rounded to nearest: coverage 128 at alpha 128 gives 16511 / 255 = 64. Leaving at 0 also
    // keeps the divisor outA255 above zero.
    const int sa = (coverage * c.a + 127) / 255;
    if (sa == 0) return;
    const int da = d[3];
    // In both cases the destination weight would be 0 and the formula below would yield the source
    // colour anyway, so the divisions are skipped.
    if (da == 0 || sa == 255) {
        d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = static_cast<uint8_t>(sa);
        return;
    }
    // White with sa 128 over opaque black: keep is 32385 and outA255 65025, so each channel
    // becomes 128 and alpha stays 255.
    const int keep = da * (255 - sa);  // destination weight, scaled by 255
    const int outA255 = sa * 255 + keep;
    d[0] = static_cast<uint8_t>((c.r * sa * 255 + d[0] * keep + outA255 / 2) / outA255);
    d[1] = static_cast<uint8_t>((c.g * sa * 255 + d[1] * keep + outA255 / 2) / outA255);
    d[2] = static_cast<uint8_t>((c.b * sa * 255 + d[2] * keep + outA255 / 2) / outA255);
    d[3] = static_cast<uint8_t>((outA255 + 127) / 255);
}

// Canvas units to whole pixels, kept far from int overflow whatever layout and scale say; the
// bitmap size limit cuts such text later.
inline int ToPixel(double canvas, double scale) {
    // Two positions at opposite limits differ by 2e8, which leaves int ample room for the mask
    // offsets and box sizes computed in Render.
    return static_cast<int>(std::clamp(std::round(canvas * scale), -1e8, 1e8));
}

} // namespace

TextBitmap TextRasterizer::Render(const TextLayout& layout, float scale, FontLibrary& fonts, GlyphCaching caching) {
    TextBitmap bitmap;
    if (!std::isfinite(scale) || scale <= 0) return bitmap;
    // Set before the return for blank text, so that an empty bitmap still reports the requested
    // scale; a rejected scale leaves the default.
    bitmap.scale = scale;

    // Without the glyph cache a font hands out one scratch mask at a time; keep copies.
    std::deque<GlyphMask> owned;
    // Masks live in their font; keep every font used until the pixels are written.
    std::vector<std::shared_ptr<Font>> fontsUsed;
    std::vector<PlacedGlyph> placed;
    // An inverted box, so the first mask sets all four edges. It stays inverted when nothing is
    // placed, and subtracting its edges would then overflow.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (const TextLine& line : layout.Lines()) {
        if (!line.shown) continue;
        for (const GlyphRun& run : line.runs) {
            if (run.color.a == 0) continue;
            const int pixelSize =
                static_cast<int>(std::clamp(std::round(run.size * double(scale)), 1.0, double(FontLibrary::kMaxPixelSize)));
            const std::shared_ptr<Font> font = fonts.Get(run.face, pixelSize);
            if (fontsUsed.empty() || fontsUsed.back() != font) fontsUsed.push_back(font);
            // Rounded once per run, so its glyphs share one pixel row. Each x is rounded from its
            // own layout position, so rounding errors do not add up along the line.
            const int baseline = ToPixel(run.baseline, scale);
            for (const LayoutGlyph& glyph : run.glyphs) {
                const GlyphMask* mask = &font->Glyph(glyph.codePoint, caching == GlyphCaching::On);
                if (mask->Empty()) continue;
                // The deque keeps its elements in place as it grows; a vector would move them and
                // leave the pointers in placed dangling.
                if (caching == GlyphCaching::Off) mask = &owned.emplace_back(*mask);
                const int x = ToPixel(glyph.x, scale) + mask->left;
                const int y = baseline + mask->top;
                placed.push_back({mask, x, y, run.color});
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x + mask->width), y1 = std::max(y1, y + mask->height);
            }
        }
    }
    if (placed.empty()) return bitmap;

    int width = x1 - x0, height = y1 - y0;
    // Both limits matter: 8192 x 8192 passes the side limit but not the pixel limit, and is cut to
    // 8192 x 2048. The top-left part is kept.
    if (width > kMaxDimension || height > kMaxDimension || size_t(width) * height > kMaxPixels) {
        LogWarning("Text: a label of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is cut to fit the largest text bitmap");
        width = std::min(width, kMaxDimension);
        height = std::min({height, kMaxDimension, static_cast<int>(kMaxPixels / width)});
    }
    bitmap.width = width;
    bitmap.height = height;
    bitmap.left = x0;
    bitmap.top = y0;
    bitmap.rgba.assign(size_t(width) * height * 4, 0);
    for (const PlacedGlyph& g : placed) {
        const GlyphMask& m = *g.mask;
        // x0 and y0 are minimums, so these offsets are not negative; clipping happens only at the
        // right and bottom edges of a cut bitmap.
        const int ox = g.x - x0, oy = g.y - y0;
        const int fromX = std::max(0, -ox), toX = std::min(m.width, width - ox);
        const int fromY = std::max(0, -oy), toY = std::min(m.height, height - oy);
        for (int my = fromY; my < toY; ++my) {
            const uint8_t* src = m.alpha.data() + size_t(my) * m.width;
            uint8_t* dst = bitmap.rgba.data() + (size_t(oy + my) * width + ox) * 4;
            if (m.Coloured()) {
                // A colour emoji keeps its colours; the run lends only its alpha (fades).
                const uint8_t* colours = m.rgba.data() + size_t(my) * m.width * 4;
                for (int mx = fromX; mx < toX; ++mx)
                    if (src[mx]) {
                        // The fourth colour byte is not read, as the coverage in src already
                        // supplies the glyph's own transparency.
                        const uint8_t* c = colours + size_t(mx) * 4;
                        Blend(dst + size_t(mx) * 4, Color32{c[0], c[1], c[2], g.color.a}, src[mx]);
                    }
                continue;
            }
            for (int mx = fromX; mx < toX; ++mx)
                if (src[mx]) Blend(dst + size_t(mx) * 4, g.color, src[mx]);
        }
    }
    return bitmap;
}

} // namespace kap
