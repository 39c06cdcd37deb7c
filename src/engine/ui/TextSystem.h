#pragma once
// The front door of the text code: lays out and rasterises labels, and remembers what it made.
//
// Layouts are cached by (text, settings) and bitmaps by (text, settings, scale); glyph masks are
// cached per font. A label whose text and settings did not change since the last frame therefore
// costs one hash of its text and no layout or rasterising. Every cache is bounded and drops the
// least recently used entries first. Caching can be switched off (benchmarks compare the two).
//
// Results are shared and immutable: hold on to them as long as needed, they stay valid after the
// cache has dropped them.

#include "engine/ui/FontLibrary.h"
#include "engine/ui/LruCache.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/TextSettings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kap {

enum class TextCaching { On, Off };

struct TextStats {
    uint64_t layoutsBuilt = 0;
    uint64_t layoutHits = 0;
    uint64_t bitmapsRendered = 0;
    uint64_t bitmapHits = 0;
};

class TextSystem {
public:
    static constexpr size_t kDefaultMaxLayouts = 4096;
    static constexpr size_t kDefaultMaxLayoutBytes = size_t(32) << 20;
    static constexpr size_t kDefaultMaxBitmaps = 2048;
    static constexpr size_t kDefaultMaxBitmapBytes = size_t(96) << 20;

    explicit TextSystem(FontLibrary& fonts);
    // The instance the program shares, over FontLibrary::Shared().
    static TextSystem& Shared();

    std::shared_ptr<const TextLayout> Layout(std::string_view text, const TextSettings& settings);
    // At `scale` pixels per canvas unit (the window's size over the canvas size).
    std::shared_ptr<const TextBitmap> Render(std::string_view text, const TextSettings& settings, float scale);

    void SetCaching(TextCaching caching);
    TextCaching Caching() const { return caching_; }
    void SetLimits(size_t maxLayouts, size_t maxLayoutBytes, size_t maxBitmaps, size_t maxBitmapBytes);
    // Drops cached layouts and bitmaps (glyph masks stay with their fonts).
    void Clear();

    const TextStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }
    size_t CachedLayouts() const { return layouts_.Size(); }
    size_t CachedBitmaps() const { return bitmaps_.Size(); }
    size_t CachedBitmapBytes() const { return bitmaps_.Cost(); }

    FontLibrary& Fonts() { return fonts_; }

private:
    struct LayoutProbe {
        std::string_view text;
        const TextSettings& settings;
    };
    struct LayoutKey {
        std::string text;
        TextSettings settings;
        bool operator==(const LayoutProbe& p) const { return text == p.text && settings == p.settings; }
    };
    struct BitmapProbe {
        std::string_view text;
        const TextSettings& settings;
        float scale;
    };
    struct BitmapKey {
        std::string text;
        TextSettings settings;
        float scale;
        bool operator==(const BitmapProbe& p) const {
            return scale == p.scale && text == p.text && settings == p.settings;
        }
    };

    std::shared_ptr<const TextLayout> LayoutSanitised(std::string_view text, const TextSettings& settings, size_t hash);

    FontLibrary& fonts_;
    TextCaching caching_ = TextCaching::On;
    LruCache<LayoutKey, std::shared_ptr<const TextLayout>> layouts_{kDefaultMaxLayouts, kDefaultMaxLayoutBytes};
    LruCache<BitmapKey, std::shared_ptr<const TextBitmap>> bitmaps_{kDefaultMaxBitmaps, kDefaultMaxBitmapBytes};
    TextStats stats_;
};

} // namespace kap
