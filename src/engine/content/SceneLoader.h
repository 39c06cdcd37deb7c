#pragma once
// Reads scenes and templates from JSON. Errors name the file, the JSON path and what was
// expected; whatever can be loaded is loaded.

#include "engine/reflect/FieldContext.h"
#include "engine/scene/fwd.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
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
    // Objects may nest this many levels (a screen's root or a template's object is level 1);
    // deeper ones are a content error and left out. The whole file's lists and objects may nest
    // kMaxJsonNesting levels, or it is not loaded at all.
    static constexpr int kMaxObjectDepth = 100;
    static constexpr int kMaxJsonNesting = 512;

    // The JSON of a content file, or nullopt with a content error naming the file: broken JSON,
    // a number out of range, anything the JSON reader refuses, or too deep a nesting.
    static std::optional<Json> ParseJson(std::string_view text, const std::string& fileName);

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
