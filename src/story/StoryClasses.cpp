/*
 * Enters the story's behaviour classes in the class registry as one library, "story", pairing each
 * C++ type with the string name it is registered under.
 */
#include "story/StoryClasses.h"

#include "engine/reflect/ClassRegistry.h"
#include "story/Blackout.h"
#include "story/Content_Config.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"

namespace kap {

void RegisterStoryClasses() {
    ClassRegistry::Instance().RegisterLibrary("story", [](ClassRegistry& r) {
        r.Register<GameSystem>("GameSystem");
        r.Register<Content_Config>("Content_Config");
        r.Register<Content_Script>("Content_Script");
        r.Register<Blackout>("Blackout");
    });
}

} // namespace kap
