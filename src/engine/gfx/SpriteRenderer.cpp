/*
 * Ties a world sprite to the engine: enabling and disabling keep the component in the shared set
 * of enabled renderers, a name is turned into a sprite through the resource loader, and the local
 * rectangle is worked out from the sprite's size and pivot.
 */
#include "engine/gfx/SpriteRenderer.h"

#include "engine/gfx/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/scene/EnabledSet.h"

namespace kap {

void SpriteRenderer::OnEnable() { GetEngine().Get<EnabledSet<SpriteRenderer>>().Add(*this); }
void SpriteRenderer::OnDisable() { GetEngine().Get<EnabledSet<SpriteRenderer>>().Remove(*this); }

void SpriteRenderer::SetSprite(const std::string& spriteName) {
    sprite.name = spriteName;
    sprite.sprite = spriteName.empty() ? nullptr : GetEngine().resources.LoadSprite(spriteName);
}

Rect SpriteRenderer::LocalBounds() const {
    if (!sprite.sprite || !sprite.sprite->Valid())
        return {};
    Vec2 size = sprite.sprite->Size();
    Vec2 origin = sprite.sprite->Origin();
    Rect r{origin.x, origin.y, size.x, size.y};
    // Mirroring about the origin swaps the edges: a span from -30 to 70 becomes -70 to 30, so the
    // new left edge is minus the old right edge.
    if (flipX)
        r.x = -(origin.x + size.x);
    if (flipY)
        r.y = -(origin.y + size.y);
    return r;
}

void SpriteRenderer::Describe(ClassInfo<SpriteRenderer>& c) {
    c.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .op("SetSprite", &SpriteRenderer::SetSprite)
        .op("SetSortingOrder", &SpriteRenderer::SetSortingOrder)
        .op("SetFlipX", &SpriteRenderer::SetFlipX)
        .op("SetFlipY", &SpriteRenderer::SetFlipY);
}

} // namespace kap
