#pragma once
// A headless app on the small "TapDemo" screen of tests/fixtures/app, in a data folder of its own.

#include "app/HeadlessDriver.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace kap {

class TapDemoApp : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = folder.Path();
        AppOptions o;
        o.dataDir = dataDir.string();
        o.contentDirs = {std::string(KAPITEL_TEST_FIXTURES) + "/app"};
        o.screen = "TapDemo";
        o.headless = true;
        app = std::make_unique<App>(o, AppMode::Headless);
        ASSERT_TRUE(app->Start());
        driver = std::make_unique<HeadlessDriver>(*app);
    }
    void TearDown() override {
        driver.reset();
        app.reset();
    }
    test::TempFolder folder;
    std::filesystem::path dataDir;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
};

} // namespace kap
