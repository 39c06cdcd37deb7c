#include "story/StoryClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "story/Blackout.h"
#include "story/Content_Config.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"

namespace kap {

void RegisterStoryClasses() {
    auto& r = ClassRegistry::Instance();
    r.RegisterOnce<GameSystem>("GameSystem");
    r.RegisterOnce<Content_Config>("Content_Config");
    r.RegisterOnce<Content_Script>("Content_Script");
    r.RegisterOnce<Blackout>("Blackout");
}

} // namespace kap
