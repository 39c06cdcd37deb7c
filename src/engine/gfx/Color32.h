#pragma once
// Small value types of the gfx folder: an 8-bit colour and an integer pixel rectangle.

#include <algorithm>
#include <cstdint>

namespace kap {

// One pixel as stored in a texture: 8 bits per channel, straight (not premultiplied) alpha.
// The layout is exactly four bytes r, g, b, a, so a pixel array can be handed to a PNG encoder
// or to SDL as RGBA32 bytes.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Color32, Color32) = default;
};
static_assert(sizeof(Color32) == 4, "Color32 must be four packed bytes");

// A rectangle of pixels: top-left corner (x to the right, y downwards, like texture rows) and size.
// A rectangle with no area is empty, whatever its corner.
struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool Empty() const { return w <= 0 || h <= 0; }
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    friend bool operator==(IntRect, IntRect) = default;
};

// The smallest rectangle that holds both; an empty side counts as nothing.
inline IntRect Union(IntRect a, IntRect b) {
    if (a.Empty()) return b.Empty() ? IntRect{} : b;
    if (b.Empty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.Right(), b.Right()), y1 = std::max(a.Bottom(), b.Bottom());
    return {x0, y0, x1 - x0, y1 - y0};
}

// The overlap of both, or an empty rectangle.
inline IntRect Intersect(IntRect a, IntRect b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace kap
