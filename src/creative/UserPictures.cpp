/*
 * Turns PNG files in a save slot's folder into textures and sprites and puts them on scene
 * objects. A file name passes one check, then the pixels come either from a cache shared within
 * the running engine, for showing, or from a fresh decode that the caller may paint on. Failures
 * travel as nullptr through the whole chain, so a caller tests just the final sprite. Showing and
 * tinting pick the target component in the same order, SpriteRenderer before Image.
 */
#include "creative/UserPictures.h"

#include "engine/gfx/PictureCache.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <optional>

namespace kap {

// The trailing slash matters: the loaders join folder and file name by plain concatenation. A
// dataDir of "/data" and slot 2 give "/data/2/".
std::string UserFolder(const Engine& engine, int slot) {
    return engine.services.dataDir + "/" + std::to_string(slot) + "/";
}

namespace {

// The file of a user picture, or nothing (logged) for a name that leaves the folder.
std::optional<std::filesystem::path> UserPicturePath(const std::string& folder, const std::string& fileName) {
    if (fileName.empty())
        return std::nullopt;
    // The name is checked before it is joined to the folder, so a refused one never reaches the
    // file system.
    if (!IsPlainFileName(fileName)) {
        LogError("user picture: refused the file name \"" + fileName + "\" (it must name a file in the user folder)");
        return std::nullopt;
    }
    std::filesystem::path path = folder + fileName;
    if (!FileExists(path))
        return std::nullopt;
    return path;
}

// The pixels shared by every sprite of the screen that shows this drawing: decoded once per
// screen start (engine/gfx/PictureCache.h). Only for pictures that are shown, never painted on.
std::shared_ptr<Texture> SharedUserPicture(const std::string& folder, const std::string& fileName) {
    auto path = UserPicturePath(folder, fileName);
    if (!path)
        return nullptr;
    // The cache belongs to an engine. With none running, the picture is decoded separately for
    // this call.
    if (Engine* engine = Engine::Current())
        return PictureCache::For(*engine).Load(*path);
    return LoadUserPicture(folder, fileName);
}

} // namespace

std::shared_ptr<Texture> LoadUserPicture(const std::string& folder, const std::string& fileName) {
    auto found = UserPicturePath(folder, fileName);
    if (!found)
        return nullptr;
    const std::filesystem::path& path = *found;
    auto bytes = ReadFile(path);
    if (!bytes)
        return nullptr;
    // Created small and resized by the decoder.
    auto picture = std::make_shared<Texture>(2, 2);
    // The span only views the bytes, so they must stay alive until the decoder returns.
    std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    if (!DecodePngInto(data, *picture, path.string()))
        return nullptr;
    return picture;
}

std::shared_ptr<Sprite> PictureSprite(std::shared_ptr<Texture> picture, float pixelsPerUnit) {
    // Accepting a missing or empty picture here lets the loaders pass their result straight on
    // without a check.
    if (!picture || picture->Empty())
        return nullptr;
    return std::make_shared<Sprite>(Sprite::Whole(std::move(picture), {0.5f, 0.5f}, pixelsPerUnit));
}

std::shared_ptr<Sprite> LoadUserSprite(const std::string& folder, const std::string& fileName, float pixelsPerUnit) {
    return PictureSprite(SharedUserPicture(folder, fileName), pixelsPerUnit);
}

std::shared_ptr<Texture> ReducedPicture(std::shared_ptr<Texture> picture, int maxSide, int* factorOut) {
    // Set before any early return, and raised only once the smaller copy exists, so the factor
    // fits whichever picture is returned.
    if (factorOut)
        *factorOut = 1;
    if (!picture || picture->Empty() || maxSide < 1)
        return picture;
    const int w = picture->Width(), h = picture->Height();
    // Both divisions round up, and the longer side decides. For 2000 x 2000 and maxSide 512, 2511
    // / 512 gives 4 and the copy is 500 x 500; rounding down would give 3 and sides of 666, above
    // the limit.
    const int f = std::max((w + maxSide - 1) / maxSide, (h + maxSide - 1) / maxSide);
    if (f <= 1)
        return picture;
    // Rounding down drops the pixels at the right and bottom edge that do not fill a block: a
    // width of 2001 with factor 4 still gives 500.
    const int rw = std::max(1, w / f), rh = std::max(1, h / f);
    std::vector<uint8_t> out(size_t(rw) * size_t(rh) * 4);
    const uint8_t* in = picture->Data();
    for (int y = 0; y < rh; ++y)
        for (int x = 0; x < rw; ++x) {
            uint32_t r = 0, g = 0, b = 0, a = 0;
            for (int dy = 0; dy < f; ++dy) {
                const uint8_t* p = in + (size_t(y * f + dy) * size_t(w) + size_t(x * f)) * 4;
                for (int dx = 0; dx < f; ++dx, p += 4) {
                    // Each colour is summed times its alpha and later divided by the alpha sum.
                    // One opaque pixel of red 200 among three clear ones gives 200 * 255 / 255 =
                    // 200, with alpha 255 / 4 = 63; a plain mean would pull the red towards the
                    // hidden colours.
                    r += uint32_t(p[0]) * p[3];
                    g += uint32_t(p[1]) * p[3];
                    b += uint32_t(p[2]) * p[3];
                    a += p[3];
                }
            }
            uint8_t* q = out.data() + (size_t(y) * size_t(rw) + size_t(x)) * 4;
            // A fully transparent block has no weight to divide by; its colour stays at the zeros
            // the vector started with.
            if (a > 0) {
                q[0] = uint8_t(r / a);
                q[1] = uint8_t(g / a);
                q[2] = uint8_t(b / a);
            }
            q[3] = uint8_t(a / uint32_t(f * f));
        }
    auto reduced = std::make_shared<Texture>();
    if (!reduced->Assign(rw, rh, std::move(out)))
        return picture;
    if (factorOut)
        *factorOut = f;
    return reduced;
}

std::shared_ptr<Sprite> LoadUserSpriteReduced(const std::string& folder, const std::string& fileName,
                                              float pixelsPerUnit, int maxSide) {
    int factor = 1;
    auto picture = ReducedPicture(SharedUserPicture(folder, fileName), maxSide, &factor);
    // Dividing by the same factor keeps the world size: 2000 pixels at 100 per unit are 20 units,
    // and so are 500 pixels at 25.
    return PictureSprite(std::move(picture), pixelsPerUnit / static_cast<float>(factor));
}

bool ShowSprite(Object& target, std::shared_ptr<Sprite> sprite) {
    SpriteRef ref;
    // The name is chosen before the move below, which leaves the pointer null. A null sprite is
    // still assigned, with an empty name, and so replaces the picture shown before.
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
    // TintOf looks for the components in the order ShowSprite does, so the tint lands on the one
    // that just received the sprite. Changing the order in one means changing it in the other.
    if (Color* c = TintOf(target))
        *c = tint;
    return true;
}

// The pointer leads into the component itself, so writing through it recolours the object; it must
// not be kept beyond the component's life.
Color* TintOf(Object& target) {
    if (auto* renderer = target.GetComponent<SpriteRenderer>())
        return &renderer->color;
    if (auto* image = target.GetComponent<Image>())
        return &image->color;
    return nullptr;
}

} // namespace kap
