#include "story/StoryScript.h"

#include "engine/content/ResourceLoader.h"
#include "story/CSVReader.h"

namespace kap {

std::optional<std::vector<StoryRow>> ReadStoryScript(const ResourceLoader& resources, const std::string& resourceName) {
    std::optional<std::string> text = resources.LoadText(resourceName);
    if (!text)
        return std::nullopt;
    return CSVReader::Parse(*text);
}

} // namespace kap
