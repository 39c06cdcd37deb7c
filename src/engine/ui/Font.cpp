#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kap {

namespace {

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

bool IsBlank(char32_t cp) {
    return IsControl(cp) || cp == U' ' || cp == 0xA0 || cp == 0x2007 || cp == 0x202F || (cp >= 0x2000 && cp <= 0x200B) ||
           cp == 0x3000 || cp == 0xFEFF;
}

} // namespace

Font::Font(TTF_Font* font, int pixelSize, int faceId, std::shared_ptr<void> ttfSession)
    : font_(font), pixelSize_(pixelSize), faceId_(faceId), ttfSession_(std::move(ttfSession)) {
    std::fill(std::begin(advanceAscii_), std::end(advanceAscii_), -1);
    if (font_) {
        ascent_ = TTF_FontAscent(font_);
        descent_ = -TTF_FontDescent(font_);
        lineSkip_ = TTF_FontLineSkip(font_);
        kerning_ = TTF_GetFontKerning(font_) != 0;
    } else {
        // Roughly the proportions of DejaVu Sans, so a layout made without fonts has about the
        // right shape.
        ascent_ = static_cast<int>(std::ceil(pixelSize * 0.93));
        descent_ = static_cast<int>(std::ceil(pixelSize * 0.24));
        lineSkip_ = ascent_ + descent_;
    }
}

Font::~Font() {
    if (font_) TTF_CloseFont(font_);
}

int Font::Advance(char32_t cp) {
    if (cp < 128 && advanceAscii_[cp] >= 0) return advanceAscii_[cp];
    if (cp >= 128) {
        auto it = advances_.find(cp);
        if (it != advances_.end()) return it->second;
    }
    int advance = 0;
    if (cp == U'\t') {
        advance = 4 * Advance(U' ');
    } else if (IsControl(cp)) {
        advance = 0;
    } else if (!font_) {
        advance = std::max(1, static_cast<int>(std::lround(pixelSize_ * 0.6)));
    } else {
        int minx, maxx, miny, maxy;
        if (TTF_GlyphMetrics32(font_, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
    }
    if (cp < 128)
        advanceAscii_[cp] = advance;
    else
        advances_.emplace(cp, advance);
    return advance;
}

int Font::Kerning(char32_t previous, char32_t cp) {
    if (!font_ || !kerning_ || IsControl(previous) || IsControl(cp)) return 0;
    const uint64_t key = uint64_t(previous) << 32 | cp;
    auto it = kernings_.find(key);
    if (it != kernings_.end()) return it->second;
    const int kerning = TTF_GetFontKerningSizeGlyphs32(font_, previous, cp);
    kernings_.emplace(key, kerning);
    return kerning;
}

const GlyphMask& Font::Glyph(char32_t cp, bool cache) {
    if (cache) {
        auto it = glyphs_.find(cp);
        if (it != glyphs_.end()) return it->second;
        return glyphs_.emplace(cp, RenderGlyph(cp)).first->second;
    }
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
    SDL_LockSurface(surface);
    const SDL_PixelFormat* format = surface->format;
    auto alphaAt = [&](int x, int y) -> uint8_t {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch;
        if (format->BytesPerPixel != 4) return 0;
        uint32_t pixel;
        std::memcpy(&pixel, row + size_t(x) * 4, 4);
        return static_cast<uint8_t>((pixel & format->Amask) >> format->Ashift);
    };
    int x0 = surface->w, x1 = -1, y0 = surface->h, y1 = -1;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (alphaAt(x, y)) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 >= 0) {
        // SDL_ttf renders a lone glyph with its pen origin shifted right by any negative left
        // bearing, and its baseline at the font's ascent.
        const int originX = std::max(0, -minx);
        mask.left = x0 - originX;
        mask.top = y0 - ascent_;
        mask.width = x1 - x0 + 1;
        mask.height = y1 - y0 + 1;
        mask.alpha.resize(size_t(mask.width) * mask.height);
        for (int y = 0; y < mask.height; ++y)
            for (int x = 0; x < mask.width; ++x) mask.alpha[size_t(y) * mask.width + x] = alphaAt(x0 + x, y0 + y);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return mask;
}

} // namespace kap
