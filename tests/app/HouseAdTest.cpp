/*
 * Shows an advert in the running demo app and follows it to its end by the continue button, by the
 * skip button or by a change of scene. The fixture's callback stores the outcome, which the tests
 * read after stepping frames.
 */
#include "TapDemoApp.h"
#include "app/HeadlessDriver.h"
#include "engine/platform/HouseAdService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace kap {
namespace {

class HouseAdTest : public TapDemoApp {
protected:
    void ShowAdvert() {
        app->Ads().Show("video", [this](AdService::AdResult r) { result = r; });
        driver->Step();
    }
    // Empty until the advert's callback has run, so a test can tell "no answer yet" from either
    // outcome.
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

    // Clears the first showing's answer. It was also Skipped, so without this the last check could
    // pass on the old value.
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
