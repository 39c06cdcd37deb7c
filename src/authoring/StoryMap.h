#pragma once
// kapitel map: a story script as a Graphviz graph. Runs of lines that simply follow one another
// are one box; decisions, branches and the time branch are their own nodes with labelled arrows;
// chapter ends, endings and the places where the story leaves the screen are marked; lines no
// branch reaches are grey.

#include "authoring/StoryGraph.h"

#include <string>

namespace kap::authoring {

struct MapOptions {
    bool english = false;
};

std::string StoryMapDot(const ScriptFile& script, const ScriptGraph& graph, const MapOptions& options);

// Runs Graphviz's dot on the text and writes the picture (format "svg" or "png") to file. False
// with the reason when dot is missing or fails.
bool RenderDot(const std::string& dot, const std::string& format, const std::string& file, std::string& error);

} // namespace kap::authoring
