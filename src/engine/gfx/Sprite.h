#pragma once
// A sprite: a part of a texture shown in the world at a given scale around a pivot.

#include "engine/gfx/Color32.h"
#include "engine/gfx/Texture.h"
#include "engine/scene/Math.h"

#include <memory>
#include <utility>

namespace kap {

struct Sprite {
    std::shared_ptr<Texture> texture;
    // The part of the texture shown, in texture pixels (row 0 = top row).
    IntRect rect;
    // The point of the rect that sits at the object's position, as fractions of its size measured
    // from the bottom-left corner with y up, like world space: (0.5, 0.5) is the centre.
    Vec2 pivot{0.5f, 0.5f};
    // Texture pixels per world unit.
    float pixelsPerUnit = 100.0f;

    // A sprite showing the whole texture.
    static Sprite Whole(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f) {
        IntRect rect;
        if (texture) rect = {0, 0, texture->Width(), texture->Height()};
        return Sprite{std::move(texture), rect, pivot, pixelsPerUnit};
    }

    bool Valid() const { return texture && !rect.Empty() && pixelsPerUnit > 0; }
    // Size in world units.
    Vec2 Size() const {
        if (pixelsPerUnit <= 0) return {};
        return {float(rect.w) / pixelsPerUnit, float(rect.h) / pixelsPerUnit};
    }
    // The world-space offset of the rect's bottom-left corner from the object's position.
    Vec2 Origin() const {
        Vec2 size = Size();
        return {-pivot.x * size.x, -pivot.y * size.y};
    }
};

} // namespace kap
