#pragma once
// The space shooter played headless through the app, as a reader would: the game state of a
// slot comes from an earlier screen (choices, language, the reader's drawings in the user
// folder), then the shooter opens and a play file of tests/fixtures/shooter drives it.

#include "app/HeadlessDriver.h"
#include "engine/gfx/PngCodec.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "story/GameSystem.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace kap::stage {

namespace fs = std::filesystem;

inline std::string FixturePlay(const std::string& name) {
    std::ifstream in(fs::path(KAPITEL_TEST_FIXTURES) / "shooter" / (name + ".play"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ShooterRun : public ::testing::Test {
protected:
    // A drawing as the board saves it: transparent, with a coloured saucer shape in the middle.
    void WriteDrawing(const std::string& fileName, int side = 2000) {
        fs::create_directories(temp.Path() / "1");
        Texture t(side, side);
        for (int y = side * 2 / 5; y < side * 3 / 5; ++y)
            for (int x = side / 5; x < side * 4 / 5; ++x)
                t.SetPixel(x, y, {60, 200, 120, 255});
        ASSERT_TRUE(SavePng(t, temp.Path() / "1" / fileName));
    }

    // Opens the app on a screen with the game state, gives it the choices and goes to the
    // shooter (or another screen), as the story or the menu would.
    void OpenShooter(const std::string& choices, const std::string& lang = "de", const std::string& screen = "UmgekehrtSpaceShooter",
                     uint64_t seed = 7) {
        {
            auto store = SettingsStore::Open(temp.Path() / "settings.sqlite3");
            store->SetInt("firstrun", 0);
            for (auto& [key, value] : seeds)
                store->SetString(key, value);
            for (auto& [key, value] : intSeeds)
                store->SetInt(key, value);
            ASSERT_TRUE(store->Save());
        }
        AppOptions o;
        o.dataDir = temp.Path().string();
        o.lang = lang;
        o.screen = "Vorher";
        o.contentDirs = {std::string(KAPITEL_TEST_FIXTURES) + "/shooter"};
        o.headless = true;
        o.seed = seed;
        app = std::make_unique<App>(o, AppMode::Headless);
        ASSERT_TRUE(app->Start());
        driver = std::make_unique<HeadlessDriver>(*app);
        driver->Step();
        GameSystem* gs = GameSystem::Find(E());
        ASSERT_NE(gs, nullptr);
        gs->SetSaveGame(1);
        gs->myChoices = choices;
        ASSERT_TRUE(E().LoadScene(screen));
        driver->Step(2);
        ASSERT_EQ(E().ActiveSceneName(), screen);
    }
    void TearDown() override {
        driver.reset();
        app.reset();
    }

    Engine& E() { return app->GetEngine(); }
    Object& Get(const std::string& name) {
        Object* o = E().FindIncludingInactive(name);
        if (!o)
            throw std::runtime_error("no object " + name);
        return *o;
    }
    HeadlessDriver::PlayResult Play(const std::string& playName, std::string& error) {
        return driver->Play(FixturePlay(playName), playName + ".play", error);
    }

    std::map<std::string, std::string> seeds{{"Language", ""}};
    std::map<std::string, int> intSeeds;
    test::TempFolder temp;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

} // namespace kap::stage
