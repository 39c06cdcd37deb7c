#pragma once
// Reading a story script by resource name ("CSV/" + script name) through the engine's resources.

#include "story/StoryValue.h"

#include <optional>
#include <string>
#include <vector>

namespace kap {

class ResourceLoader;

// The script's rows (entry 0 empty, index = line number), or nullopt when no text resource of
// that name exists. A text of fewer than two lines gives an empty list.
std::optional<std::vector<StoryRow>> ReadStoryScript(const ResourceLoader& resources, const std::string& resourceName);

} // namespace kap
