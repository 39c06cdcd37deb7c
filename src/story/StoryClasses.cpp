#include "story/StoryClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "story/GameSystem.h"

namespace kap {

void RegisterStoryClasses() {
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<GameSystem>("GameSystem");
}

} // namespace kap
