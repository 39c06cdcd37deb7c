/*
 * Hands the class registry a callback that registers SpriteRenderer by name within the library
 * "engine/gfx".
 */
#include "engine/gfx/GfxClasses.h"

#include "engine/gfx/SpriteRenderer.h"
#include "engine/reflect/ClassRegistry.h"

namespace kap {

void RegisterGfxClasses() {
    ClassRegistry::Instance().RegisterLibrary("engine/gfx", [](ClassRegistry& r) {
        r.Register<SpriteRenderer>("SpriteRenderer");
    });
}

} // namespace kap
