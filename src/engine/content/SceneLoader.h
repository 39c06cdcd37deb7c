#pragma once
// Reads scenes and templates from JSON. Errors name the file, the JSON path and what was
// expected; whatever can be loaded is loaded.

#include "engine/reflect/FieldContext.h"
#include "engine/scene/fwd.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kap {

struct SceneLoadResult {
    std::vector<std::unique_ptr<Object>> roots;
    int errors = 0;
    bool ok = false;  // false only when the file could not be read or parsed at all
};

class SceneLoader {
public:
    // A scene file: {"objects": [object, ...]}; object paths start at a root's name.
    static SceneLoadResult LoadSceneFile(const std::filesystem::path& file, ResourceLoader& resources);
    static SceneLoadResult ParseScene(const Json& doc, const std::string& fileName, ResourceLoader& resources);

    // A template file: one object; object paths are relative to it ("" or "." is the object).
    static std::unique_ptr<Object> LoadTemplateFile(const std::filesystem::path& file, ResourceLoader& resources,
                                                    int* errors = nullptr);
    static std::unique_ptr<Object> ParseTemplate(const Json& doc, const std::string& fileName,
                                                 ResourceLoader& resources, int* errors = nullptr);
};

} // namespace kap
