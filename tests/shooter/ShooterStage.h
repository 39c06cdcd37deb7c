#pragma once
// A stage for the shooter's unit tests: an engine with a settings store, a silent sound device
// that records what played, a platform with a settable device model, and a temporary folder for
// the screens each test writes inline, the data folder and the slot's user folder. Frames are
// 1/60 s unless a test says otherwise.

#include "engine/EngineSetup.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/PngCodec.h"
#include "engine/platform/Log.h"
#include "engine/platform/RecordingPlatform.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "shooter/ShooterClasses.h"
#include "story/GameSystem.h"
#include "story/StoryClasses.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace kap::stage {

namespace fs = std::filesystem;

class ShooterStage : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineClasses();
        RegisterStoryClasses();
        RegisterShooterClasses();
        fs::create_directories(tmp.Path() / "content" / "scenes");
        fs::create_directories(UserFolder());
        store = SettingsStore::Open(tmp / "settings.sqlite3");
        engine = std::make_unique<Engine>();
        InstallEngineSystems(*engine);
        engine->services.store = store.get();
        engine->services.audio = &audio;
        engine->services.platform = &platform;
        engine->services.dataDir = (tmp / "data").string();
        engine->resources.SetContentFolders({tmp / "content"});
        engine->random.Seed(5);
        Camera::SetScreenSize(750, 1334);
    }
    void TearDown() override {
        engine.reset();
        store.reset();
    }

    fs::path UserFolder(int slot = 1) const { return tmp / "data" / std::to_string(slot); }

    void WriteScene(const std::string& sceneName, const std::string& json) {
        std::ofstream(tmp / "content" / "scenes" / (sceneName + ".json")) << json;
    }
    // A screen of a game state with these choices and the given objects (JSON, without the
    // brackets of the list), loaded at once; its first frame runs.
    void Open(const std::string& choices, const std::string& objects, const std::string& language = "") {
        WriteScene("Stage", R"({"objects": [{"name": "GameSystem", "components": [{"type": "GameSystem"}]})" +
                                std::string(objects.empty() ? "" : ", ") + objects + "]}");
        ASSERT_TRUE(engine->LoadSceneNow("Stage"));
        GameSystem* gs = GameSystem::Find(*engine);
        ASSERT_NE(gs, nullptr);
        gs->myChoices = choices;
        gs->MyLanguage = language;
        engine->Step(kFrame);
    }
    void Frames(int n, float frame = kFrame) {
        for (int i = 0; i < n; ++i)
            engine->Step(frame);
    }
    void Run(float seconds, float frame = kFrame) { Frames(static_cast<int>(std::lround(seconds / frame)), frame); }

    Object& Get(const std::string& name) {
        Object* o = engine->FindIncludingInactive(name);
        if (!o)
            throw std::runtime_error("no object " + name);
        return *o;
    }
    template <class T> T& Comp(const std::string& name) {
        T* t = Get(name).GetComponent<T>();
        if (!t)
            throw std::runtime_error("no such component on " + name);
        return *t;
    }
    bool CallByName(Object& target, const std::string& op, const Arg& arg = {}) {
        return ClassRegistry::Instance().Call(target, op, arg, CallOrigin{"test", op});
    }
    // A PNG of this size in the slot's user folder.
    void WritePicture(const std::string& fileName, int w = 40, int h = 20) {
        Texture t(w, h);
        t.Fill({200, 40, 40, 255});
        ASSERT_TRUE(SavePng(t, UserFolder() / fileName));
    }
    int Plays(const std::string& clip) const {
        int n = 0;
        for (auto& p : audio.plays)
            n += p.clip == clip;
        return n;
    }

    static constexpr float kFrame = 1.0f / 60;

    test::TempFolder tmp;
    std::unique_ptr<SettingsStore> store;
    NullAudioDevice audio;
    test::RecordingPlatform platform;
    std::unique_ptr<Engine> engine;
};

} // namespace kap::stage
