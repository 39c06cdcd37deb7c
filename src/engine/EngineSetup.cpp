/*
 * Prepares the engine layer for use: component classes become known by name, the resource store
 * learns how to load sprites and clips, and the frame systems are made. InstallEngineSystems does
 * all of it, registering the classes first.
 */
#include "engine/EngineSetup.h"

#include "engine/anim/AnimClasses.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioClasses.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipLoader.h"
#include "engine/gfx/GfxClasses.h"
#include "engine/gfx/PngCodec.h"
#include "engine/physics/PhysicsClasses.h"
#include "engine/gfx/Sprite.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiClasses.h"
#include "engine/ui/UiInput.h"

namespace kap {

void RegisterEngineClasses() {
    RegisterUiClasses();
    RegisterAudioClasses();
    RegisterAnimClasses();
    RegisterGfxClasses();
    RegisterPhysicsClasses();
}

void InstallEngineSystems(Engine& engine) {
    RegisterEngineClasses();
    engine.resources.SetSpriteFactory([](const std::filesystem::path& path) -> std::shared_ptr<Sprite> {
        auto texture = LoadPng(path);
        // An image that cannot be loaded gives a null sprite rather than one without a texture.
        if (!texture)
            return nullptr;
        return std::make_shared<Sprite>(Sprite::Whole(texture));
    });
    engine.resources.SetClipFactory([](const std::filesystem::path& path) { return LoadClip(path); });
    // The returned references are not needed; asking for a system here is what makes it exist.
    engine.Get<UiInput>();
    engine.Get<AnimationSystem>();
}

} // namespace kap
