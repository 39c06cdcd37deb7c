#pragma once
// Screens for the tests of the fader and the objects that outlive a screen: an engine with a
// settings store, a silent audio device, a recording platform and a temporary content folder
// into which each test writes its screens.

#include "engine/EngineSetup.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/platform/Log.h"
#include "engine/platform/RecordingAnalytics.h"
#include "engine/platform/RecordingPlatform.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "presentation/PresentationClasses.h"
#include "story/GameSystem.h"
#include "story/StoryClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace kap::stage {

namespace fs = std::filesystem;

class PresentationStage : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStoryClasses();
        RegisterPresentationClasses();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("kapitel-presentation-") + info->test_suite_name() + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir = fs::temp_directory_path() / name;
        fs::remove_all(dir);
        for (const char* sub : {"content/scenes", "content/fx", "data"})
            fs::create_directories(dir / sub);
        store = SettingsStore::Open(dir / "settings.sqlite3");
        store->SetString("Language", "");
        store->Save();
        engine = std::make_unique<Engine>();
        InstallEngineSystems(*engine);
        engine->services.store = store.get();
        engine->services.analytics = &analytics;
        engine->services.audio = &audio;
        engine->services.platform = &platform;
        engine->services.dataDir = (dir / "data").string();
        engine->resources.SetContentFolders({dir / "content"});
        WriteScene("0_Menu", R"({"objects": [{"name": "Menu"}]})");
        WriteScene("Interpreter", R"({"objects": [{"name": "Story"}]})");
    }
    void TearDown() override {
        engine.reset();
        store.reset();
        fs::remove_all(dir);
    }

    void WriteScene(const std::string& sceneName, const std::string& json) {
        std::ofstream(dir / "content" / "scenes" / (sceneName + ".json")) << json;
    }
    void WriteSound(const std::string& soundName, int frames = 8000) {
        auto clip = std::make_shared<AudioClip>(soundName, 1, 8000, std::vector<float>(static_cast<std::size_t>(frames), 0.25f));
        ASSERT_TRUE(WriteWav(*clip, dir / "content" / "fx" / (soundName + ".wav")));
    }
    // Loads a screen at once and runs its first frame.
    void Open(const std::string& sceneName) {
        ASSERT_TRUE(engine->LoadSceneNow(sceneName));
        engine->Step(kFrame);
    }
    // Asks for a screen load and runs the frame that makes it and the next one.
    void Change(const std::string& sceneName) {
        ASSERT_TRUE(engine->LoadScene(sceneName));
        engine->Step(kFrame);
        engine->Step(kFrame);
    }
    void Run(float seconds, float frame = kFrame) {
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i)
            engine->Step(frame);
    }
    bool CallByName(Object& target, const std::string& op, const Arg& arg = {}) {
        return ClassRegistry::Instance().Call(target, op, arg, CallOrigin{"test", op});
    }
    bool IsKept(const Object* o) const {
        for (auto& root : engine->KeptRoots())
            if (root.get() == o)
                return true;
        return false;
    }

    static constexpr float kFrame = 1.0f / 60;

    fs::path dir;
    std::unique_ptr<SettingsStore> store;
    RecordingAnalytics analytics;
    NullAudioDevice audio;
    test::RecordingPlatform platform;
    std::unique_ptr<Engine> engine;
};

} // namespace kap::stage
