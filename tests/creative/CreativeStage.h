#pragma once
// A small screen for the creative tools' tests: the engine with a settings store, a silent sound
// device and a test microphone, in a fresh temporary folder; screens and templates are written
// inline by each test.

#include "creative/CreativeClasses.h"
#include "engine/EngineSetup.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/TestMicrophone.h"
#include "engine/gfx/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "story/GameSystem.h"
#include "story/StoryClasses.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace kap::test {

class CreativeStage : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStoryClasses();
        RegisterCreativeClasses();
        Camera::SetScreenSize(750, 1334);
        for (const char* sub : {"content/scenes", "content/ui", "content/csv", "data"})
            std::filesystem::create_directories(temp / sub);
        store = SettingsStore::Open(temp / "settings.sqlite3");
        store->SetString("Language", "");
        store->Save();
        engine = std::make_unique<Engine>();
        InstallEngineSystems(*engine);
        engine->services.store = store.get();
        engine->services.audio = &audio;
        engine->services.microphone = &mic;
        engine->services.dataDir = DataDir();
        engine->resources.SetContentFolders({temp / "content"});
    }
    void TearDown() override {
        engine.reset();
        store.reset();
    }

    std::string DataDir() const { return (temp / "data").string(); }
    std::filesystem::path UserFile(int slot, const std::string& name) const {
        return temp / "data" / std::to_string(slot) / name;
    }

    // Writes the screen and opens it; `before` runs once it is loaded, before its first frame.
    void Open(const std::string& json, const std::string& name = "Stage", const std::function<void()>& before = {}) {
        std::ofstream(temp / "content" / "scenes" / (name + ".json")) << json;
        ASSERT_TRUE(engine->LoadSceneNow(name));
        if (before)
            before();
        Step();
    }
    void WriteTemplate(const std::string& name, const std::string& json) {
        auto file = temp / "content" / "ui" / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }

    // One frame, as the program runs it: the engine, then the devices.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(kFrame);
            audio.Update(kFrame);
            mic.Update(kFrame);
        }
    }
    void Seconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

    Object& Get(const std::string& name) {
        Object* o = engine->FindIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    template <class T> T& Component(const std::string& name) {
        T* c = Get(name).template GetComponent<T>();
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    GameSystem& Game() { return Component<GameSystem>("GameSystem"); }

    static constexpr float kFrame = 1.0f / 60;

    TempFolder temp;
    std::unique_ptr<SettingsStore> store;
    NullAudioDevice audio;
    TestMicrophone mic{TestMicrophone::Answer::Grant};
    std::unique_ptr<Engine> engine;
};

} // namespace kap::test
