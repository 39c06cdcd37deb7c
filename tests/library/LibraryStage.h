#pragma once
// A small stage for the library's behaviours: an engine with a settings store and a data folder
// in a temporary folder, "GameSystem", and a screen built from JSON in the test. Pictures are
// written as real PNG files so the library can load them.

#include "engine/EngineSetup.h"
#include "engine/content/SceneLoader.h"
#include "engine/gfx/PngCodec.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture.h"
#include "engine/platform/Log.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "library/LibraryClasses.h"
#include "story/GameSystem.h"
#include "story/StoryClasses.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace kap::test {

namespace fs = std::filesystem;

class LibraryStage : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStoryClasses();
        RegisterLibraryClasses();
        data = tmp / "data";
        fs::create_directories(data);
        store = SettingsStore::Open(tmp / "settings.sqlite3");
        store->SetString("Language", "");
        engine = std::make_unique<Engine>();
        InstallEngineSystems(*engine);
        engine->services.store = store.get();
        engine->services.dataDir = data.string();
        engine->services.cacheDir = (tmp / "cache").string();
    }
    void TearDown() override {
        engine.reset();
        store.reset();
    }

    // Loads the screen's roots plus "GameSystem" (slot 1 unless the store says otherwise) and
    // steps one frame, so every behaviour has started.
    void LoadScreen(const std::string& objectsJson, int slot = 1) {
        engine->NewEmptyScene("Stage");
        std::string doc = R"({"objects": [)" + objectsJson +
                          R"(, {"name": "GameSystem", "components": [{"type": "GameSystem"}]}]})";
        auto result = SceneLoader::ParseScene(nlohmann::json::parse(doc), "stage.json", engine->resources);
        ASSERT_EQ(result.errors, 0);
        for (auto& root : result.roots)
            engine->AddRoot(std::move(root));
        GameSystem::Find(*engine)->SetSaveGame(slot);
        engine->Step(1.0f / 60);
    }

    // A file in the data folder (created with its folders).
    void WriteData(const std::string& relative, const std::string& bytes) {
        fs::create_directories((data / relative).parent_path());
        std::ofstream(data / relative, std::ios::binary) << bytes;
    }
    // A small PNG of one colour, width x height pixels.
    void WritePicture(const std::string& relative, int width, int height, Color32 colour = {200, 30, 30, 255}) {
        Texture tex(width, height);
        tex.Fill(colour);
        std::vector<uint8_t> png = EncodePng(tex);
        WriteData(relative, std::string(png.begin(), png.end()));
    }
    std::string ReadData(const std::string& relative) const {
        std::ifstream in(data / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every file below a folder of the data folder, by relative path.
    std::map<std::string, std::string> Files(const std::string& folder) const {
        std::map<std::string, std::string> files;
        fs::path root = data / folder;
        if (!fs::exists(root))
            return files;
        for (auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file())
                files[e.path().lexically_relative(root).string()] = ReadData(e.path().lexically_relative(data).string());
        return files;
    }
    // The names directly in the data folder.
    std::vector<std::string> DataEntries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(data))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    Object* Find(const std::string& name) const { return engine->FindIncludingInactive(name); }
    bool Shown(const std::string& name) const {
        Object* o = Find(name);
        return o && o->ActiveInHierarchy();
    }
    // The sprite shown by the first Image below the object.
    const Sprite* PictureOf(const std::string& name) const {
        Object* o = Find(name);
        if (!o)
            return nullptr;
        for (auto& child : o->Children())
            if (auto* image = child->GetComponentInChildren<Image>(IncludeInactive::Yes))
                return image->sprite.sprite.get();
        return nullptr;
    }
    bool Call(const std::string& objectName, const std::string& op, const Arg& arg = {}) {
        Object* o = Find(objectName);
        return o && ClassRegistry::Instance().Call(*o, op, arg, CallOrigin{"test", op});
    }

    TempFolder tmp;
    fs::path data;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<Engine> engine;
};

} // namespace kap::test
