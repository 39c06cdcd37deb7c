#pragma once
// A picture kept in memory as RGBA8 pixels, with a record of what changed since the last upload.

#include "engine/gfx/Color32.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace kap {

// Pixels are stored row by row, row 0 being the TOP row of the picture (the order of PNG files
// and of SDL textures), each row from left to right, four bytes r, g, b, a per pixel with
// straight alpha. Code that thinks in y-up coordinates (the drawing board) flips y itself:
// row = Height() - 1 - y.
//
// Every change grows the dirty rectangle and bumps Version(). A new or resized texture is dirty
// as a whole, so its first upload sends everything. Versions only grow; they compare between
// states of one texture, not between textures.
class Texture {
public:
    // Larger (or negative) sizes are refused with a log line, so a bad size cannot exhaust memory.
    static constexpr int kMaxDimension = 16384;

    Texture() = default;
    // Transparent black; a refused size gives an empty texture.
    Texture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // Bytes per row.
    size_t Pitch() const { return size_t(width_) * 4; }
    size_t SizeBytes() const { return pixels_.size(); }
    const uint8_t* Data() const { return pixels_.data(); }
    // Direct access for bulk writers; whoever writes through it must call MarkDirty for the part
    // it changed, or the change never reaches the screen.
    uint8_t* MutableData() { return pixels_.data(); }

    // Outside the picture: transparent black.
    Color32 GetPixel(int x, int y) const {
        if (!InBounds(x, y)) return {};
        Color32 c;
        std::memcpy(&c, pixels_.data() + Offset(x, y), 4);
        return c;
    }

    // Outside the picture: ignored (strokes near an edge reach a few pixels beyond it).
    void SetPixel(int x, int y, Color32 c) {
        if (!InBounds(x, y)) return;
        std::memcpy(pixels_.data() + Offset(x, y), &c, 4);
        GrowDirty(x, y, x + 1, y + 1);
    }

    // All pixels, in storage order (top row first).
    std::vector<Color32> GetPixels() const;
    // Replaces all pixels; the count must be Width() * Height(), otherwise nothing changes and
    // false is returned (with a log line).
    bool SetPixels(std::span<const Color32> pixels);
    // The same with raw RGBA bytes (4 * Width() * Height() of them).
    bool SetPixelBytes(std::span<const uint8_t> rgba);
    // Takes over a whole picture of a new size. rgba must hold 4 * width * height bytes;
    // otherwise, or for a refused size, nothing changes and false is returned (with a log line).
    bool Assign(int width, int height, std::vector<uint8_t> rgba);

    void Fill(Color32 c);
    // Transparent black everywhere.
    void Clear() { Fill(Color32{}); }
    // New size; every pixel becomes transparent black. A refused size changes nothing.
    void Resize(int width, int height);

    // The union of all changes since the last TakeDirty, or nothing when clean.
    std::optional<IntRect> Dirty() const;
    // Records a change made through MutableData; clipped to the picture.
    void MarkDirty(IntRect region);
    void MarkAllDirty() { MarkDirty({0, 0, width_, height_}); }
    // Returns the dirty rectangle (empty when clean) and marks the texture clean.
    IntRect TakeDirty();

    uint64_t Version() const { return version_; }

private:
    bool InBounds(int x, int y) const { return unsigned(x) < unsigned(width_) && unsigned(y) < unsigned(height_); }
    size_t Offset(int x, int y) const { return (size_t(y) * size_t(width_) + size_t(x)) * 4; }
    void GrowDirty(int x0, int y0, int x1, int y1) {
        if (dirtyX1_ <= dirtyX0_) {
            dirtyX0_ = x0, dirtyY0_ = y0, dirtyX1_ = x1, dirtyY1_ = y1;
        } else {
            if (x0 < dirtyX0_) dirtyX0_ = x0;
            if (y0 < dirtyY0_) dirtyY0_ = y0;
            if (x1 > dirtyX1_) dirtyX1_ = x1;
            if (y1 > dirtyY1_) dirtyY1_ = y1;
        }
        ++version_;
    }
    static bool CheckSize(int width, int height);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    // Dirty rectangle as half-open corners; clean when dirtyX1_ <= dirtyX0_.
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;
    uint64_t version_ = 0;
};

} // namespace kap
