/*
 * Measures and draws single characters of one font at one size, borrowing from symbol fonts where
 * its own face falls short. Source decides which font supplies a character; Advance, Kerning and
 * Glyph all ask it first, so a character's width and picture come from the same font. RenderGlyph
 * cuts the SDL_ttf surface down to its inked pixels, placed relative to the pen and baseline, and
 * Shrink reduces the result for fonts with a scale below 1. Without a TTF_Font the class still
 * works, with estimated metrics and hollow boxes.
 */
#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kap {

namespace {

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// Characters that only join or select the look of their neighbours (zero width joiners,
// variation selectors such as the emoji one, tag characters): nothing to show, no advance.
bool IsInvisible(char32_t cp) {
    return (cp >= 0x200B && cp <= 0x200D) || cp == 0x2060 || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

bool IsBlank(char32_t cp) {
    // These have no ink, so RenderGlyph returns an empty mask for them, though a space still has
    // an advance.
    return IsControl(cp) || IsInvisible(cp) || cp == U' ' || cp == 0xA0 || cp == 0x2007 || cp == 0x202F ||
           (cp >= 0x2000 && cp <= 0x200B) || cp == 0x3000;
}

// Pictographs (emoji, playing cards, ...) whose coloured form is wanted over a plain one.
bool IsPictograph(char32_t cp) { return cp >= 0x1F000 && cp <= 0x1FAFF; }

// Shrinks a glyph by scale (below 1), averaging the pixels each new pixel covers; colours are
// averaged by their alpha, so transparent pixels do not darken the edges.
GlyphMask Shrink(const GlyphMask& m, float scale) {
    GlyphMask out;
    out.left = static_cast<int>(std::lround(m.left * scale));
    out.top = static_cast<int>(std::lround(m.top * scale));
    // At least one pixel each way, so a tiny glyph does not vanish.
    out.width = std::max(1, static_cast<int>(std::lround(m.width * scale)));
    out.height = std::max(1, static_cast<int>(std::lround(m.height * scale)));
    out.alpha.assign(size_t(out.width) * out.height, 0);
    if (m.Coloured()) out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    // Source pixels per new pixel, taken from the rounded size. Width 10 at scale 0.25 rounds to
    // 3, so fx is 3.33; new column 0 covers source columns 0 to 3 and column 1 covers 3 to 6,
    // sharing the one on the border.
    const double fx = double(m.width) / out.width, fy = double(m.height) / out.height;
    for (int y = 0; y < out.height; ++y) {
        const int sy0 = static_cast<int>(y * fy), sy1 = std::max(sy0 + 1, static_cast<int>(std::ceil((y + 1) * fy)));
        for (int x = 0; x < out.width; ++x) {
            const int sx0 = static_cast<int>(x * fx), sx1 = std::max(sx0 + 1, static_cast<int>(std::ceil((x + 1) * fx)));
            uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            // The upper ends are limited because rounding up may reach past the last row or
            // column.
            for (int sy = sy0; sy < std::min(sy1, m.height); ++sy)
                for (int sx = sx0; sx < std::min(sx1, m.width); ++sx, ++n) {
                    const size_t i = size_t(sy) * m.width + sx;
                    const int pa = m.alpha[i];
                    a += pa;
                    if (m.Coloured()) {
                        // An opaque red pixel beside a transparent one gives red 255 at alpha 128,
                        // not a darker red.
                        r += uint64_t(m.rgba[i * 4]) * pa;
                        g += uint64_t(m.rgba[i * 4 + 1]) * pa;
                        b += uint64_t(m.rgba[i * 4 + 2]) * pa;
                    }
                }
            if (n == 0) continue;
            const size_t o = size_t(y) * out.width + x;
            // Adding half the divisor rounds to the nearest value.
            out.alpha[o] = static_cast<uint8_t>((a + n / 2) / n);
            if (m.Coloured() && a > 0) {
                out.rgba[o * 4] = static_cast<uint8_t>((r + a / 2) / a);
                out.rgba[o * 4 + 1] = static_cast<uint8_t>((g + a / 2) / a);
                out.rgba[o * 4 + 2] = static_cast<uint8_t>((b + a / 2) / a);
                out.rgba[o * 4 + 3] = out.alpha[o];
            }
        }
    }
    return out;
}

} // namespace

// Takes over the TTF_Font, which the destructor closes. A scale outside the open range 0 to 1
// counts as 1, so this class never enlarges.
Font::Font(TTF_Font* font, int pixelSize, int faceId, std::shared_ptr<void> ttfSession, float scale)
    : font_(font), pixelSize_(pixelSize), faceId_(faceId), ttfSession_(std::move(ttfSession)),
      scale_(scale > 0 && scale < 1 ? scale : 1) {
    // -1 means not measured yet, as 0 is a valid advance.
    std::fill(std::begin(advanceAscii_), std::end(advanceAscii_), -1);
    if (font_) {
        ascent_ = static_cast<int>(std::ceil(TTF_FontAscent(font_) * scale_));
        // SDL_ttf gives the descent as a negative number below the baseline; here it is kept
        // positive.
        descent_ = static_cast<int>(std::ceil(-TTF_FontDescent(font_) * scale_));
        lineSkip_ = static_cast<int>(std::ceil(TTF_FontLineSkip(font_) * scale_));
        // A shrunk bitmap font has no kerning worth asking for.
        kerning_ = scale_ == 1 && TTF_GetFontKerning(font_) != 0;
    } else {
        // Roughly the proportions of DejaVu Sans, so a layout made without fonts has about the
        // right shape.
        ascent_ = static_cast<int>(std::ceil(pixelSize * 0.93));
        // A size of 20 gives ascent 19, descent 5 and a line skip of 24.
        descent_ = static_cast<int>(std::ceil(pixelSize * 0.24));
        lineSkip_ = ascent_ + descent_;
    }
}

Font::~Font() {
    // The destructor body runs before the members are released, so ttfSession_ is still held while
    // the font closes.
    if (font_) TTF_CloseFont(font_);
}

void Font::SetSymbolFonts(SymbolFontOpener opener) {
    openSymbolFonts_ = std::move(opener);
    symbolFonts_.clear();
    // sourceOf_ holds plain pointers into symbolFonts_, so it must be emptied with it. Cached
    // advances may come from the old fonts as well; the ASCII ones stay, since Source keeps those
    // characters in this font.
    sourceOf_.clear();
    advances_.clear();
    glyphs_.clear();
}

bool Font::Provides(char32_t cp) {
    if (!font_) return false;
    auto it = provides_.find(cp);
    if (it != provides_.end()) return it->second;
    const bool has = TTF_GlyphIsProvided32(font_, cp) != 0;
    // A negative answer is cached too, so a missing character is looked up in the face once.
    provides_.emplace(cp, has);
    return has;
}

Font* Font::Source(char32_t cp) {
    if (cp < 128 || (!openSymbolFonts_ && symbolFonts_.empty()) || !font_ || IsBlank(cp)) return this;
    auto it = sourceOf_.find(cp);
    if (it != sourceOf_.end()) return it->second;
    // The symbol fonts are opened only when a character first needs them. Sources cached before
    // that stay right, because they were all non-pictographs found in this font.
    if (openSymbolFonts_ && (IsPictograph(cp) || !Provides(cp))) {
        symbolFonts_ = openSymbolFonts_();
        // Cleared so that the opener runs once, even if it returned no fonts.
        openSymbolFonts_ = nullptr;
    }
    Font* source = nullptr;
    // Pictographs try the symbol fonts first and this font second; other characters go the
    // opposite way. Within the symbol fonts the first match wins, so their order matters.
    if (IsPictograph(cp))
        for (auto& f : symbolFonts_)
            if (f->Provides(cp)) {
                source = f.get();
                break;
            }
    if (!source && Provides(cp)) source = this;
    if (!source)
        for (auto& f : symbolFonts_)
            if (f->Provides(cp)) {
                source = f.get();
                break;
            }
    if (!source) source = this;  // the missing-glyph box
    sourceOf_.emplace(cp, source);
    return source;
}

int Font::Advance(char32_t cp) {
    if (cp < 128 && advanceAscii_[cp] >= 0) return advanceAscii_[cp];
    if (cp >= 128) {
        auto it = advances_.find(cp);
        if (it != advances_.end()) return it->second;
    }
    int advance = 0;
    Font* source = Source(cp);
    if (source != this) {
        advance = source->Advance(cp);
    } else if (cp == U'\t') {
        // A tab is as wide as four spaces, wherever it stands in the line.
        advance = 4 * Advance(U' ');
    } else if (IsControl(cp) || IsInvisible(cp)) {
        advance = 0;
    } else if (!font_) {
        // Without a font every visible character gets the same width: size 20 gives 12.
        advance = std::max(1, static_cast<int>(std::lround(pixelSize_ * 0.6)));
    } else {
        int minx, maxx, miny, maxy;
        // A failed lookup counts as no width, and that zero is cached like any other result.
        if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
        advance = static_cast<int>(std::lround(advance * scale_));
    }
    if (cp < 128)
        advanceAscii_[cp] = advance;
    else
        advances_.emplace(cp, advance);
    return advance;
}

int Font::Kerning(char32_t previous, char32_t cp) {
    if (!font_ || !kerning_ || IsControl(previous) || IsControl(cp)) return 0;
    // Kerning applies only between two glyphs of this font; a pair with a borrowed symbol gets
    // none.
    if (Source(previous) != this || Source(cp) != this) return 0;
    // The previous character fills the upper 32 bits, so AV and VA are separate entries.
    const uint64_t key = uint64_t(previous) << 32 | cp;
    auto it = kernings_.find(key);
    if (it != kernings_.end()) return it->second;
    const int kerning = TTF_GetFontKerningSizeGlyphs32(font_, previous, cp);
    kernings_.emplace(key, kerning);
    return kerning;
}

const GlyphMask& Font::Glyph(char32_t cp, bool cache) {
    if (Font* source = Source(cp); source != this) return source->Glyph(cp, cache);
    if (cache) {
        auto it = glyphs_.find(cp);
        if (it != glyphs_.end()) return it->second;
        return glyphs_.emplace(cp, RenderGlyph(cp)).first->second;
    }
    // An uncached glyph lives in scratch_ of the font that drew it, so the returned reference
    // holds its content only until that font's next uncached glyph.
    scratch_ = RenderGlyph(cp);
    return scratch_;
}

GlyphMask Font::RenderGlyph(char32_t cp) {
    GlyphMask mask;
    if (IsBlank(cp)) return mask;
    ++glyphsRendered_;
    if (!font_) {
        // The fallback draws a hollow box per character, so missing fonts are obvious on screen
        // without hiding where the text is.
        const int w = std::max(1, Advance(cp) - 2), h = std::max(1, ascent_ * 3 / 4);
        // The box stands on the baseline, with negative top meaning upwards. At size 20 the
        // advance of 12 gives a box 10 wide and 14 high, with one pixel free on either side.
        mask.left = 1, mask.top = -h, mask.width = w, mask.height = h;
        mask.alpha.assign(size_t(w) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) mask.alpha[size_t(y) * w + x] = 255;
        return mask;
    }
    int minx = 0, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return mask;
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(font_, cp, SDL_Color{255, 255, 255, 255});
    if (!surface) return mask;
    // SDL requires some surfaces to be locked before their pixels are read.
    SDL_LockSurface(surface);
    const SDL_PixelFormat* format = surface->format;
    auto pixelAt = [&](int x, int y) -> uint32_t {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
        // Any other pixel size reads as transparent, which leaves the mask empty.
        if (format->BytesPerPixel != 4) return 0;
        uint32_t pixel;
        std::memcpy(&pixel, row + size_t(x) * 4, 4);
        return pixel;
    };
    auto alphaAt = [&](int x, int y) -> uint8_t {
        return static_cast<uint8_t>((pixelAt(x, y) & format->Amask) >> format->Ashift);
    };
    // Rendered in white: any other colour is the glyph's own (a colour emoji).
    const uint32_t rgbMask = format->Rmask | format->Gmask | format->Bmask;
    bool coloured = false;
    // The bounds start inside out, so the first inked pixel sets all four; x1 stays -1 when there
    // is no ink.
    int x0 = surface->w, x1 = -1, y0 = surface->h, y1 = -1;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
                // Blended rendering puts coverage into alpha and leaves the colour white, so soft
                // edges do not count as coloured.
                coloured = coloured || (pixelAt(x, y) & rgbMask) != rgbMask;
            }
    if (x1 >= 0) {
        // SDL_ttf renders a lone glyph with its pen origin shifted right by any negative left
        // bearing, and its baseline at the font's ascent.
        const int originX = std::max(0, -minx);
        // With minx -2 the origin is at column 2, so ink from column 0 gives left -2.
        mask.left = x0 - originX;
        // Uses the font's unscaled ascent, not ascent_, because the surface is full size; Shrink
        // scales the offset later. Ink from row 5 under an ascent of 19 gives top -14.
        mask.top = y0 - TTF_FontAscent(font_);
        mask.width = x1 - x0 + 1;
        mask.height = y1 - y0 + 1;
        mask.alpha.resize(size_t(mask.width) * mask.height);
        if (coloured) mask.rgba.resize(size_t(mask.width) * mask.height * 4);
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) {
                const size_t i = size_t(y) * mask.width + x;
                mask.alpha[i] = alphaAt(x0 + x, y0 + y);
                if (coloured)
                    SDL_GetRGBA(pixelAt(x0 + x, y0 + y), format, &mask.rgba[i * 4], &mask.rgba[i * 4 + 1],
                                &mask.rgba[i * 4 + 2], &mask.rgba[i * 4 + 3]);
            }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    // An empty mask is left out because Shrink would turn it into one of at least 1 by 1 pixel.
    if (scale_ < 1 && !mask.Empty()) return Shrink(mask, scale_);
    return mask;
}

} // namespace kap
