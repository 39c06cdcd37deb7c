/*
 * Registers the Animation component under the name "Animation", as the library "engine/anim" of
 * the class registry.
 */
#include "engine/anim/AnimClasses.h"

#include "engine/anim/Animation.h"
#include "engine/reflect/ClassRegistry.h"

namespace kap {

void RegisterAnimClasses() {
    ClassRegistry::Instance().RegisterLibrary("engine/anim", [](ClassRegistry& r) { r.Register<Animation>("Animation"); });
}

} // namespace kap
