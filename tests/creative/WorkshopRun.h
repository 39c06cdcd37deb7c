#pragma once
// The real story screen run headless, as the workshop fixture chapter
// (tests/fixtures/creative/csv/Kapitel01.csv) or an inline script drives it, with a microphone
// fed from a sound file when a test gives one. The folder and the script writer are the story
// stage's (StageFiles).

#include "app/App.h"
#include "app/HeadlessDriver.h"
#include "engine/scene/Engine.h"
#include "story/GameSystem.h"
#include "support/StoryStage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kap::test {

class WorkshopRun : public ::testing::Test {
protected:
    void TearDown() override {
        driver.reset();
        app.reset();
    }

    // An inline script in the test's own content folder, searched before the fixtures.
    void WriteScript(const std::string& name, const std::vector<Line>& lines) { files.WriteScript(name, lines); }

    // Opens the story screen on the script at the line; `before` runs once the screen is loaded,
    // before its first frame. A microphone file makes the microphone hear that sound.
    void Start(const std::string& script, int line, const std::string& lang = "de", const std::string& microphone = "",
               const std::function<void(Engine&)>& before = {}) {
        AppOptions a;
        a.dataDir = (temp / "data").string();
        a.contentDirs = {(temp / "content").string(), std::string(KAPITEL_TEST_FIXTURES) + "/creative"};
        a.screen = "Interpreter";
        a.script = script;
        a.line = line;
        a.lang = lang;
        a.seed = 3;
        a.headless = true;
        a.microphoneFile = microphone;
        app = std::make_unique<App>(a, AppMode::Headless);
        ASSERT_TRUE(app->Start());
        driver = std::make_unique<HeadlessDriver>(*app);
        if (before)
            before(app->GetEngine());
    }

    Engine& GetEngine() { return app->GetEngine(); }
    std::filesystem::path UserFile(const std::string& name, int slot = 1) const {
        return temp / "data" / std::to_string(slot) / name;
    }
    // Plays the text of a play file; fails the test with the driver's message.
    void Play(const std::string& script) {
        std::string error;
        auto result = driver->Play(script, "test", error);
        ASSERT_EQ(result, HeadlessDriver::PlayResult::Done) << error;
    }

    StageFiles files;
    const std::filesystem::path temp = files.Folder();
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

} // namespace kap::test
