#pragma once
// One font face opened at one pixel size, with its metrics and, on request, glyph coverage masks.
// Fonts come from FontLibrary::Get; a Font whose file could not be found or opened still
// answers every question with fixed made-up metrics, so layout goes on without a font file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace kap {

// The coverage of one glyph, 0..255 per pixel, row 0 at the top. left/top place the mask
// relative to the pen position on the baseline (x to the right, y downwards), so the mask's
// top-left pixel goes to (penX + left, baseline + top).
struct GlyphMask {
    int left = 0, top = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
    // A glyph with colours of its own (a colour emoji): straight r, g, b, a per pixel, drawn in
    // these colours rather than the text's. Empty for a plain glyph.
    std::vector<uint8_t> rgba;
    bool Empty() const { return width == 0 || height == 0; }
    bool Coloured() const { return !rgba.empty(); }
};

// Characters the font lacks come from its symbol fonts (SetSymbolFonts): the first of them that
// has the character gives its advance and glyph, so layout and drawing agree. Pictographs of the
// emoji planes (U+1F000 and up) prefer the symbol fonts even where the font has a plain version,
// so a typed emoji looks the same in every text.
class Font {
public:
    // `ttfSession` keeps SDL_ttf initialised for as long as this font lives; font may be null
    // for the fixed-advance fallback. A font file that has only one fixed size (a bitmap emoji
    // font) is opened at that size and `scale` shrinks its metrics and glyphs to the size wanted.
    Font(_TTF_Font* font, int pixelSize, int faceId, std::shared_ptr<void> ttfSession, float scale = 1);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int PixelSize() const { return pixelSize_; }
    int FaceId() const { return faceId_; }
    bool IsFallback() const { return font_ == nullptr; }
    // SDL_ttf's handle, for callers that measure with SDL_ttf themselves; null for the fallback.
    _TTF_Font* Handle() const { return font_; }

    // Pixels above the baseline.
    int Ascent() const { return ascent_; }
    // Pixels below the baseline, as a positive number.
    int Descent() const { return descent_; }
    // Distance between the baselines of two lines.
    int LineSkip() const { return lineSkip_; }

    // Horizontal advance of the glyph, as the font itself gives it (TTF_GlyphMetrics32).
    // Control characters advance nothing; a tab advances four spaces.
    int Advance(char32_t codePoint);
    // Kerning between two neighbours, in pixels (usually 0 or negative).
    int Kerning(char32_t previous, char32_t codePoint);

    // The rendered glyph. Masks are kept once made unless caching is off, in which case the
    // returned mask is only valid until the next call. Whitespace and control characters give
    // an empty mask.
    const GlyphMask& Glyph(char32_t codePoint, bool cache);

    // Number of glyphs rasterised by this font so far (cache misses), for tests and benchmarks.
    uint64_t GlyphsRendered() const { return glyphsRendered_; }

    // Fonts, in order, for the characters this one lacks; they have no symbol fonts themselves.
    // They are opened the first time a character needs them.
    using SymbolFontOpener = std::function<std::vector<std::shared_ptr<Font>>()>;
    void SetSymbolFonts(SymbolFontOpener opener);
    // Whether the font file itself has a glyph for the character.
    bool Provides(char32_t codePoint);
    // Whether the font or one of its symbol fonts has it (otherwise the missing-glyph box shows).
    bool HasGlyph(char32_t codePoint) { return Source(codePoint)->Provides(codePoint); }

private:
    GlyphMask RenderGlyph(char32_t codePoint);
    // The font that draws the character: this one or a symbol font.
    Font* Source(char32_t codePoint);

    _TTF_Font* font_;
    int pixelSize_;
    int faceId_;
    std::shared_ptr<void> ttfSession_;
    int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
    bool kerning_ = false;
    int advanceAscii_[128];
    std::unordered_map<char32_t, int> advances_;
    std::unordered_map<uint64_t, int> kernings_;  // FreeType's kerning lookup is slow enough to show
    std::unordered_map<char32_t, GlyphMask> glyphs_;
    GlyphMask scratch_;
    uint64_t glyphsRendered_ = 0;
    float scale_ = 1;
    SymbolFontOpener openSymbolFonts_;
    std::vector<std::shared_ptr<Font>> symbolFonts_;
    std::unordered_map<char32_t, Font*> sourceOf_;
    std::unordered_map<char32_t, bool> provides_;
};

} // namespace kap
