#include "creative/UserPictures.h"

#include "engine/gfx/PngCodec.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"

namespace kap {

std::string UserFolder(const Engine& engine, int slot) {
    return engine.services.dataDir + "/" + std::to_string(slot) + "/";
}

std::shared_ptr<Texture> LoadUserPicture(const std::string& folder, const std::string& fileName) {
    if (fileName.empty())
        return nullptr;
    if (!IsPlainFileName(fileName)) {
        LogError("user picture: refused the file name \"" + fileName + "\" (it must name a file in the user folder)");
        return nullptr;
    }
    const std::filesystem::path path = folder + fileName;
    if (!FileExists(path))
        return nullptr;
    auto bytes = ReadFile(path);
    if (!bytes)
        return nullptr;
    // Created small and resized by the decoder.
    auto picture = std::make_shared<Texture>(2, 2);
    std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    if (!DecodePngInto(data, *picture, path.string()))
        return nullptr;
    return picture;
}

std::shared_ptr<Sprite> PictureSprite(std::shared_ptr<Texture> picture, float pixelsPerUnit) {
    if (!picture || picture->Empty())
        return nullptr;
    return std::make_shared<Sprite>(Sprite::Whole(std::move(picture), {0.5f, 0.5f}, pixelsPerUnit));
}

std::shared_ptr<Sprite> LoadUserSprite(const std::string& folder, const std::string& fileName, float pixelsPerUnit) {
    return PictureSprite(LoadUserPicture(folder, fileName), pixelsPerUnit);
}

bool ShowSprite(Object& target, std::shared_ptr<Sprite> sprite) {
    SpriteRef ref;
    ref.name = sprite ? "(picture)" : "";
    ref.sprite = std::move(sprite);
    return ShowSprite(target, ref);
}

bool ShowSprite(Object& target, const SpriteRef& sprite) {
    if (auto* renderer = target.GetComponent<SpriteRenderer>()) {
        renderer->sprite = sprite;
        return true;
    }
    if (auto* image = target.GetComponent<Image>()) {
        image->sprite = sprite;
        return true;
    }
    LogError("\"" + target.Path() + "\" has neither a SpriteRenderer nor an Image to show a picture on");
    return false;
}

bool ShowSprite(Object& target, std::shared_ptr<Sprite> sprite, Color tint) {
    if (!ShowSprite(target, std::move(sprite)))
        return false;
    if (Color* c = TintOf(target))
        *c = tint;
    return true;
}

Color* TintOf(Object& target) {
    if (auto* renderer = target.GetComponent<SpriteRenderer>())
        return &renderer->color;
    if (auto* image = target.GetComponent<Image>())
        return &image->color;
    return nullptr;
}

} // namespace kap
