#include "app/HeadlessDriver.h"
#include "engine/platform/HouseAdService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace kap {
namespace {

class HouseAdTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              (std::string("kapitel-ad-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        AppOptions o;
        o.dataDir = dir.string();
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
        std::filesystem::remove_all(dir);
    }
    void ShowAdvert() {
        app->Ads().Show("video", [this](AdService::AdResult r) { result = r; });
        driver->Step();
    }
    std::filesystem::path dir;
    std::unique_ptr<App> app;
    std::unique_ptr<HeadlessDriver> driver;
    std::optional<AdService::AdResult> result;
};

TEST_F(HouseAdTest, TheAdvertCountsDownThenTheReaderGoesOn) {
    ShowAdvert();
    ASSERT_NE(driver->GetEngine().Find("HouseAd"), nullptr);
    EXPECT_EQ(driver->GetEngine().Find("HouseAdWeiter"), nullptr);  // not before the countdown
    driver->Wait(5.1);
    std::string why;
    ASSERT_TRUE(driver->Tap("HouseAdWeiter", &why)) << why;
    driver->Step();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, AdService::AdResult::Finished);
    EXPECT_EQ(driver->GetEngine().Find("HouseAd"), nullptr);
}

TEST_F(HouseAdTest, SkippingReportsSkippedAndLeavingTheScreenEndsTheShowing) {
    ShowAdvert();
    ASSERT_TRUE(driver->Tap("HouseAdSkip"));
    driver->Step();
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, AdService::AdResult::Skipped);

    result.reset();
    ShowAdvert();
    ASSERT_NE(driver->GetEngine().Find("HouseAd"), nullptr);
    driver->GetEngine().LoadScene("TapDemo");
    driver->Step(2);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, AdService::AdResult::Skipped);
    EXPECT_FALSE(app->Ads().Showing());
}

} // namespace
} // namespace kap
