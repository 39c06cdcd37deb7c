#include "engine/anim/AnimClasses.h"

#include "engine/anim/Animation.h"
#include "engine/reflect/ClassRegistry.h"

namespace kap {

void RegisterAnimClasses() { ClassRegistry::Instance().RegisterOnce<Animation>("Animation"); }

} // namespace kap
