/*
 * Holds the pixel storage and the bookkeeping that lets an upload send only what changed. Writers
 * change the bytes and then mark a region, which joins the dirty rectangle; UploadDirty takes that
 * rectangle, which also clears it, and hands it to the uploader. Sizes are checked before any
 * member changes, so a refused call leaves the picture intact.
 */
#include "engine/gfx/Texture.h"

#include "engine/gfx/TextureUploader.h"
#include "engine/platform/Log.h"

#include <string>

namespace kap {

bool Texture::CheckSize(int width, int height) {
    if (width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension) {
        LogError("Texture: refused size " + std::to_string(width) + " x " + std::to_string(height) +
                 " (limit " + std::to_string(kMaxDimension) + ")");
        return false;
    }
    return true;
}

Texture::Texture(int width, int height) {
    if (CheckSize(width, height)) Resize(width, height);
}

void Texture::Resize(int width, int height) {
    if (!CheckSize(width, height)) return;
    width_ = width;
    height_ = height;
    size_t bytes = size_t(width) * size_t(height) * 4;
    pixels_.assign(bytes, 0);
    // Gives memory back after a large reduction: going from 1000 x 1000 to 500 x 500 leaves
    // 4,000,000 bytes reserved for 1,000,000, over twice the need. Smaller reductions keep the
    // buffer for reuse.
    if (pixels_.capacity() > 2 * bytes) pixels_.shrink_to_fit();
    // The old rectangle must go first: marking only grows it, so after shrinking it would still
    // reach outside the new picture.
    dirtyX0_ = dirtyY0_ = dirtyX1_ = dirtyY1_ = 0;
    // Counted here as well because an empty size has nothing to mark, so MarkAllDirty would leave
    // the version unchanged.
    ++version_;
    MarkAllDirty();
}

std::vector<Color32> Texture::GetPixels() const {
    std::vector<Color32> out(size_t(width_) * size_t(height_));
    if (!out.empty()) std::memcpy(out.data(), pixels_.data(), pixels_.size());
    return out;
}

bool Texture::SetPixels(std::span<const Color32> pixels) {
    return SetPixelBytes({reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4});
}

bool Texture::SetPixelBytes(std::span<const uint8_t> rgba) {
    if (rgba.size() != pixels_.size()) {
        LogError("Texture: SetPixels got " + std::to_string(rgba.size() / 4) + " pixels for a " +
                 std::to_string(width_) + " x " + std::to_string(height_) + " texture");
        return false;
    }
    if (!rgba.empty()) std::memcpy(pixels_.data(), rgba.data(), rgba.size());
    MarkAllDirty();
    return true;
}

bool Texture::Assign(int width, int height, std::vector<uint8_t> rgba) {
    if (!CheckSize(width, height)) return false;
    if (rgba.size() != size_t(width) * size_t(height) * 4) {
        LogError("Texture: Assign got " + std::to_string(rgba.size()) + " bytes for " + std::to_string(width) +
                 " x " + std::to_string(height) + " pixels");
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    dirtyX0_ = dirtyY0_ = dirtyX1_ = dirtyY1_ = 0;
    ++version_;
    MarkAllDirty();
    return true;
}

void Texture::Fill(Color32 c) {
    if (Empty()) return;
    uint8_t* data = pixels_.data();
    // With four equal bytes, as in transparent black or opaque white, one memset covers the whole
    // buffer.
    if (c.r == c.g && c.g == c.b && c.b == c.a) {
        std::memset(data, c.r, pixels_.size());
    } else {
        // One row pixel by pixel, then whole-row copies, which run at memcpy speed.
        size_t pitch = Pitch();
        for (int x = 0; x < width_; ++x) std::memcpy(data + size_t(x) * 4, &c, 4);
        for (int y = 1; y < height_; ++y) std::memcpy(data + size_t(y) * pitch, data, pitch);
    }
    MarkAllDirty();
}

std::optional<IntRect> Texture::Dirty() const {
    // Testing x alone is enough, since only regions with a positive width and height are ever
    // recorded.
    if (dirtyX1_ <= dirtyX0_) return std::nullopt;
    return IntRect{dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_, dirtyY1_ - dirtyY0_};
}

void Texture::MarkDirty(IntRect region) {
    IntRect clipped = Intersect(region, {0, 0, width_, height_});
    if (clipped.Empty()) return;
    GrowDirty(clipped.x, clipped.y, clipped.Right(), clipped.Bottom());
}

IntRect Texture::TakeDirty() {
    IntRect rect = Dirty().value_or(IntRect{});
    dirtyX0_ = dirtyY0_ = dirtyX1_ = dirtyY1_ = 0;
    return rect;
}

bool UploadDirty(Texture& texture, TextureUploader& uploader) {
    IntRect region = texture.TakeDirty();
    if (region.Empty()) return false;
    uploader.Upload(texture, region);
    return true;
}

} // namespace kap
