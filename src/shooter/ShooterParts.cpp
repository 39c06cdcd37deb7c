/*
 * Stateless helpers that look up a component or object, act on it and report through their return
 * value whether anything was there. A missing game state or animation state is logged with the
 * caller's name, while missing components and empty clips pass quietly. Pictures take two steps:
 * StartPictureLoad queues the decoding early, and LoadUserPicture later builds the sprite from the
 * same folder and file name.
 */
#include "shooter/ShooterParts.h"

#include "creative/SketchBase.h"
#include "creative/UserPictures.h"
#include "engine/anim/Animation.h"
#include "engine/audio/AudioSource.h"
#include "engine/gfx/PictureCache.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/SpriteRenderer.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "story/GameSystem.h"

namespace kap::shooter {

GameSystem* FindShooterGameSystem(Engine& engine, const std::string& who) {
    GameSystem* gs = GameSystem::Find(engine);
    if (!gs)
        LogError(who + ": the screen has no \"GameSystem\"");
    return gs;
}

bool Holds(const GameSystem* gs, const std::string& keyword) { return gs && gs->HasItem(keyword); }

bool PlayState(Object* object, const std::string& state, const std::string& who) {
    if (!object)
        return false;
    Animation* anim = nullptr;
    // Inactive children are searched too, so a state that exists on a hidden object counts as
    // found and is not logged as missing. The first match wins, even if a later child has the same
    // state.
    for (Animation* a : object->GetComponentsInChildren<Animation>(IncludeInactive::Yes))
        if (a->HasState(state)) {
            anim = a;
            break;
        }
    if (!anim) {
        LogError(who + ": \"" + object->Path() + "\" has no animation state \"" + state + "\"");
        return false;
    }
    // Callers can switch an object on and then play its state, but not the other way round: an
    // inactive animation returns false here.
    if (!anim->IsActiveAndEnabled())
        return false;
    anim->Play(state);
    return true;
}

void PlayAtOrigin(Engine& engine, const ClipRef& clip) {
    if (clip.clip)
        AudioSource::PlayClipAtPoint(engine, clip.clip, {0, 0, 0});
}

bool ShowPicture(Object& object, const SpriteRef& sprite) {
    // The sprite renderer is asked first, so an object with both components changes only that one.
    // SetPictureColor and PictureColor use the same order and therefore address the same
    // component.
    if (auto* r = object.GetComponent<SpriteRenderer>()) {
        r->sprite = sprite;
        return true;
    }
    if (auto* image = object.GetComponent<Image>()) {
        image->sprite = sprite;
        return true;
    }
    return false;
}

bool SetPictureColor(Object& object, Color color) {
    if (auto* r = object.GetComponent<SpriteRenderer>()) {
        r->color = color;
        return true;
    }
    if (auto* image = object.GetComponent<Image>()) {
        image->color = color;
        return true;
    }
    return false;
}

Color PictureColor(Object& object) {
    if (auto* r = object.GetComponent<SpriteRenderer>())
        return r->color;
    if (auto* image = object.GetComponent<Image>())
        return image->color;
    return {};
}

void StartPictureLoad(Engine& engine, const std::string& targetFolder, const std::string& fileName) {
    if (!fileName.empty() && IsPlainFileName(fileName))
        PictureCache::For(engine).Prefetch(targetFolder + fileName);
}

SpriteRef LoadUserPicture(const std::string& targetFolder, const std::string& fileName, float pixels) {
    auto sprite = LoadUserSpriteReduced(targetFolder, fileName, pixels, SketchBase::kShownPictureSide);
    // An empty SpriteRef tells the caller to keep its built-in picture.
    if (!sprite)
        return {};
    return SpriteRef{fileName, std::move(sprite)};
}

} // namespace kap::shooter
