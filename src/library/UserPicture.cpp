#include "library/UserPicture.h"

#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Files.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"

namespace kap {

SpriteRef LoadUserPicture(const std::filesystem::path& file, float pixelsPerUnit) {
    SpriteRef ref;
    if (!FileExists(file))
        return ref;
    std::shared_ptr<Texture> texture = LoadPng(file);
    if (!texture)
        return ref;
    ref.name = file.string();
    ref.sprite = std::make_shared<Sprite>(Sprite::Whole(std::move(texture), {0.5f, 0.5f}, pixelsPerUnit));
    return ref;
}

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
