/*
 * Searches the object's children in two full passes, so a SpriteRenderer under the last child
 * still wins over an Image under the first; only the first match gets the sprite.
 */
#include "library/UserPicture.h"

#include "engine/gfx/SpriteRenderer.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"

namespace kap {

bool ShowPicture(Object& object, const SpriteRef& sprite) {
    for (auto& child : object.Children())
        if (auto* renderer = child->GetComponentInChildren<SpriteRenderer>(IncludeInactive::Yes)) {
            renderer->sprite = sprite;
            return true;
        }
    for (auto& child : object.Children())
        if (auto* image = child->GetComponentInChildren<Image>(IncludeInactive::Yes)) {
            image->sprite = sprite;
            return true;
        }
    return false;
}

} // namespace kap
