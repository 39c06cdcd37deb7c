/*
 * Brings label settings into the ranges layout relies on, and hashes them for cache lookup.
 * Settings that compare equal must hash equal, which is why negative zero is folded into positive
 * zero here.
 */
#include "engine/ui/TextSettings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

namespace kap {

namespace {

constexpr int kMaxSize = 1024;

float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

void Mix(size_t& seed, size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// -0 and +0 compare equal, so they must hash equal too.
size_t FloatBits(float value) { return std::bit_cast<uint32_t>(value + 0.0f); }

} // namespace

TextSettings Sanitised(TextSettings s) {
    s.size = std::clamp(s.size, 1, kMaxSize);
    s.width = std::max(0.0f, Finite(s.width, 0));
    s.height = std::max(0.0f, Finite(s.height, 0));
    // Negative spacing is kept; adding 0 only turns -0 into +0.
    s.lineSpacing = Finite(s.lineSpacing, 1) + 0.0f;
    // The order matters: maxSize may take the clamped size, and minSize needs a valid maxSize as
    // its upper bound. Size 20, minSize 40 and maxSize 0 end with both at 20.
    if (s.maxSize <= 0) s.maxSize = s.size;
    s.maxSize = std::clamp(s.maxSize, 1, kMaxSize);
    s.minSize = std::clamp(s.minSize, 1, s.maxSize);
    return s;
}

size_t HashOf(const TextSettings& s) {
    size_t seed = std::hash<std::string>{}(s.font);
    Mix(seed, size_t(s.size));
    Mix(seed, size_t(s.bold) | size_t(s.italic) << 1 | size_t(s.wordWrap) << 2 | size_t(s.bestFit) << 3 |
                  size_t(s.richText) << 4);
    Mix(seed, size_t(s.color.r) | size_t(s.color.g) << 8 | size_t(s.color.b) << 16 | size_t(s.color.a) << 24);
    Mix(seed, FloatBits(s.width));
    Mix(seed, FloatBits(s.height));
    Mix(seed, FloatBits(s.lineSpacing));
    Mix(seed, size_t(s.horizontalAlign) | size_t(s.verticalAlign) << 4 | size_t(s.verticalOverflow) << 8);
    // Sanitised sizes are at most 1024, so the two do not overlap.
    Mix(seed, size_t(s.minSize) | size_t(s.maxSize) << 16);
    return seed;
}

} // namespace kap
