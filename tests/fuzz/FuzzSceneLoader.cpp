// The JSON reader and the scene and template loader on any text, with every class of the game
// registered: a file is refused or loaded, never a crash, and what loads can be copied and freed.

#include "app/App.h"
#include "engine/EngineSetup.h"
#include "engine/content/ResourceLoader.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kap;
    static ResourceLoader* resources = [] {
        RegisterEngineClasses();
        RegisterGameClasses();
        return new ResourceLoader();
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<Json> doc = SceneLoader::ParseJson(text, "fuzz.json");
    if (!doc)
        return 0;
    if (doc->is_object() && doc->contains("objects")) {
        SceneLoadResult scene = SceneLoader::ParseScene(*doc, "fuzz.json", *resources);
        for (auto& root : scene.roots)
            root->Clone();
    } else if (auto templ = SceneLoader::ParseTemplate(*doc, "fuzz.json", *resources)) {
        templ->Clone();
    }
    return 0;
}
