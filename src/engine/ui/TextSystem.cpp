/*
 * Serves layouts and bitmaps from two caches and builds them on a miss. Settings are sanitised
 * before hashing, so different raw values that mean the same share one entry. Render tries the
 * bitmap cache first, then goes through the layout cache, so a known label at a new scale is
 * rasterised again but not laid out again.
 */
#include "engine/ui/TextSystem.h"

#include <bit>
#include <cmath>
#include <functional>

namespace kap {

namespace {

size_t HashText(std::string_view text, const TextSettings& settings) {
    size_t seed = std::hash<std::string_view>{}(text);
    seed ^= HashOf(settings) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

// A rough size of a layout in memory, to bound the layout cache.
size_t CostOf(const TextLayout& layout) {
    // The extra one matches the caret arrays, which hold an entry after the last character, even
    // for empty text.
    size_t cost = sizeof(TextLayout) + size_t(layout.CharCount() + 1) * (sizeof(float) + sizeof(int));
    for (const TextLine& line : layout.Lines()) {
        cost += sizeof(TextLine);
        for (const GlyphRun& run : line.runs) cost += sizeof(GlyphRun) + run.glyphs.size() * sizeof(LayoutGlyph);
    }
    return cost;
}

} // namespace

// Only a reference is kept, so the font library must outlive this object.
TextSystem::TextSystem(FontLibrary& fonts) : fonts_(fonts) {}

TextSystem& TextSystem::Shared() {
    static TextSystem system(FontLibrary::Shared());
    return system;
}

void TextSystem::SetCaching(TextCaching caching) {
    caching_ = caching;
    // Entries go at once, so switching caching on again starts empty; the statistics are kept.
    if (caching_ == TextCaching::Off) Clear();
}

void TextSystem::SetLimits(size_t maxLayouts, size_t maxLayoutBytes, size_t maxBitmaps, size_t maxBitmapBytes) {
    layouts_.SetLimits(maxLayouts, maxLayoutBytes);
    bitmaps_.SetLimits(maxBitmaps, maxBitmapBytes);
}

void TextSystem::Clear() {
    layouts_.Clear();
    bitmaps_.Clear();
}

std::shared_ptr<const TextLayout> TextSystem::Layout(std::string_view text, const TextSettings& settings) {
    const TextSettings clean = Sanitised(settings);
    return LayoutSanitised(text, clean, HashText(text, clean));
}

// Expects sanitised settings and the HashText of exactly these arguments; with another hash, the
// stored entry would not be found by later lookups.
std::shared_ptr<const TextLayout> TextSystem::LayoutSanitised(std::string_view text, const TextSettings& settings,
                                                              size_t hash) {
    if (caching_ == TextCaching::On) {
        if (auto* hit = layouts_.Find(hash, LayoutProbe{text, settings})) {
            ++stats_.layoutHits;
            return *hit;
        }
    }
    auto layout = std::make_shared<const TextLayout>(TextLayout::Build(text, settings, fonts_));
    ++stats_.layoutsBuilt;
    // The key copies the text because the caller's view may not outlive this call. Lookups use a
    // probe of views and so avoid that copy.
    if (caching_ == TextCaching::On) layouts_.Insert(hash, LayoutKey{std::string(text), settings}, layout, CostOf(*layout));
    return layout;
}

std::shared_ptr<const TextBitmap> TextSystem::Render(std::string_view text, const TextSettings& settings, float scale) {
    const TextSettings clean = Sanitised(settings);
    const size_t layoutHash = HashText(text, clean);
    // Adding 0 gives -0 and +0 the same bits, since the two scales compare equal in BitmapKey.
    const size_t bitmapHash = layoutHash ^ (std::hash<uint32_t>{}(std::bit_cast<uint32_t>(scale + 0.0f)) * 0x100000001b3ULL);
    // NaN does not equal itself, so such an entry could never be found again and would only fill
    // the cache.
    const bool caching = caching_ == TextCaching::On && std::isfinite(scale);
    if (caching) {
        if (auto* hit = bitmaps_.Find(bitmapHash, BitmapProbe{text, clean, scale})) {
            ++stats_.bitmapHits;
            return *hit;
        }
    }
    const auto layout = LayoutSanitised(text, clean, layoutHash);
    auto bitmap = std::make_shared<const TextBitmap>(
        TextRasterizer::Render(*layout, scale, fonts_, caching_ == TextCaching::On ? GlyphCaching::On : GlyphCaching::Off));
    ++stats_.bitmapsRendered;
    // The struct size is added so that an empty bitmap, which has no pixel bytes, still counts
    // towards the byte limit.
    if (caching)
        bitmaps_.Insert(bitmapHash, BitmapKey{std::string(text), clean, scale}, bitmap, bitmap->Bytes() + sizeof(TextBitmap));
    return bitmap;
}

} // namespace kap
