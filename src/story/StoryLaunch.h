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
    // The same texts with their rich-text tags and line breaks (terminal play colours them), the
    // transcript's line, and whether the text stands on the reader's side (answers, the
    // reader's messages).
    std::function<void(const std::string& richText, const std::string& line, bool readersSide)> onText;
    // Told of each line as the interpreter takes it up, before it acts on it, and of each script
    // error it logs; the authoring tools follow the story with them.
    std::function<void(const std::string& script, int line, const std::string& typ)> onLine;
    std::function<void(const std::string& script, int line, const std::string& what)> onScriptError;
};

} // namespace kap
