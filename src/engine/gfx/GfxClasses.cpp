#include "engine/gfx/GfxClasses.h"

#include "engine/gfx/SpriteRenderer.h"
#include "engine/reflect/ClassRegistry.h"

namespace kap {

void RegisterGfxClasses() {
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<SpriteRenderer>("SpriteRenderer");
}

} // namespace kap
