#pragma once
// What a field setter needs while content is loaded: where it is (for error messages), how to
// resolve object paths once the whole tree exists, and the resource loader.

#include "engine/scene/fwd.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace kap {

using Json = nlohmann::json;
using RemapFn = std::function<Object*(Object*)>;

struct FieldContext {
    std::string file;
    std::string jsonPath;
    ResourceLoader* resources = nullptr;
    // Resolves a path inside the file being loaded after its tree is built; apply gets null
    // (and an error is logged) when nothing is there.
    std::function<void(const std::string& path, std::string jsonPath, std::function<void(Object*)> apply)> deferObject;
    int errors = 0;

    // Logs "content error: FILE at PATH: WHAT".
    void Error(const std::string& what);
    std::string At(const std::string& sub) const { return jsonPath + sub; }
};

} // namespace kap
