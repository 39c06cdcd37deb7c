#pragma once
// How the program was asked to open the story (--script NAME, --line N, --transcript FILE): the
// story's own extension of the engine, set by the app or a test before the story screen starts.

#include "engine/scene/Engine.h"

#include <functional>
#include <string>

namespace kap {

struct StoryLaunch : EngineExtension {
    explicit StoryLaunch(Engine&) {}

    // The script the first story screen runs and the line it starts at; empty and 0 mean none.
    // The story screen clears both once it has used them.
    std::string startScript;
    int startLine = 0;
    // Receives the text of each story element as it is placed or echoed, one line without
    // markup; empty when nobody listens.
    std::function<void(const std::string&)> transcript;
};

} // namespace kap
