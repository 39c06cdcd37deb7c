/*
 * Checks how the house ad service passes the result of an ad back to the game. Show hands a report
 * function to the presenter; calling it records the result and ends the showing state, and the
 * caller's callback runs later, from DeliverResults. Failures take the same route, so a callback
 * does not run inside Show or inside the report. Overlay stands in for the real presenter and lets
 * a test choose when the report comes.
 */
#include "engine/platform/HouseAdService.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kap {
namespace {

using AdState = AdService::AdState;
using AdResult = AdService::AdResult;

TEST(HouseAdService, States) {
    HouseAdService enabled;
    HouseAdService disabled(HouseAdService::Availability::Disabled);
    EXPECT_EQ(enabled.State("video"), AdState::Ready);
    EXPECT_EQ(enabled.State("rewardedVideo"), AdState::NotAvailable);
    EXPECT_EQ(enabled.State(""), AdState::NotAvailable);
    EXPECT_EQ(disabled.State("video"), AdState::NotAvailable);
}

// The presenter keeps the report function, as the overlay would, until the reader acts.
struct Overlay {
    int shown = 0;
    // Holds just the latest report function; another presented ad overwrites it.
    std::function<void(AdResult)> report;
    HouseAdService::Presenter Presenter() {
        // The returned function keeps a pointer to this overlay, so the overlay has to outlive the
        // service it is set on.
        return [this](std::function<void(AdResult)> r) {
            ++shown;
            report = std::move(r);
        };
    }
};

TEST(HouseAdService, PresenterResultsReachTheCallerAtDelivery) {
    for (AdResult outcome : {AdResult::Finished, AdResult::Skipped}) {
        SCOPED_TRACE(AdResultName(outcome));
        HouseAdService ads;
        Overlay overlay;
        ads.SetPresenter(overlay.Presenter());
        std::vector<AdResult> results;
        ads.Show("video", [&](AdResult r) { results.push_back(r); });
        EXPECT_EQ(overlay.shown, 1);
        EXPECT_TRUE(ads.Showing());
        ads.DeliverResults();
        EXPECT_TRUE(results.empty()) << "nothing before the overlay reports";

        overlay.report(outcome);
        EXPECT_TRUE(results.empty()) << "not from inside the report";
        // Showing ends with the report, before the result has been delivered.
        EXPECT_FALSE(ads.Showing());
        ads.DeliverResults();
        EXPECT_EQ(results, std::vector<AdResult>{outcome});

        overlay.report(AdResult::Finished); // a second report is ignored
        ads.DeliverResults();
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST(HouseAdService, FailuresArriveAtDeliveryNeverInsideShow) {
    // Each case breaks one precondition of Show: a presenter, enabled ads or a known placement.
    // All three come out as the same Failed result.
    struct Case {
        const char* name;
        HouseAdService::Availability availability;
        bool presenter;
        std::string placement;
    };
    const Case cases[] = {
        {"no presenter", HouseAdService::Availability::Enabled, false, "video"},
        {"ads disabled", HouseAdService::Availability::Disabled, true, "video"},
        {"unknown placement", HouseAdService::Availability::Enabled, true, "banner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HouseAdService ads(c.availability);
        Overlay overlay;
        if (c.presenter)
            ads.SetPresenter(overlay.Presenter());
        std::vector<AdResult> results;
        ads.Show(c.placement, [&](AdResult r) { results.push_back(r); });
        EXPECT_TRUE(results.empty());
        // For the cases with a presenter, this shows that the request is turned down before the
        // presenter is called.
        EXPECT_EQ(overlay.shown, 0);
        ads.DeliverResults();
        EXPECT_EQ(results, std::vector<AdResult>{AdResult::Failed});
    }
}

TEST(HouseAdService, SecondShowWhileShowingFails) {
    HouseAdService ads;
    Overlay overlay;
    ads.SetPresenter(overlay.Presenter());
    std::vector<std::string> results;
    ads.Show("video", [&](AdResult r) { results.push_back(std::string("first ") + AdResultName(r)); });
    // The refused call leaves the first ad and its callback in place. Its failure is ready at the
    // next delivery, so "second failed" arrives before "first finished".
    ads.Show("video", [&](AdResult r) { results.push_back(std::string("second ") + AdResultName(r)); });
    EXPECT_EQ(overlay.shown, 1);
    ads.DeliverResults();
    EXPECT_EQ(results, std::vector<std::string>{"second failed"});
    overlay.report(AdResult::Finished);
    ads.DeliverResults();
    EXPECT_EQ(results, (std::vector<std::string>{"second failed", "first finished"}));
}

TEST(HouseAdService, CallbackMayShowAgainAndLateReportsAreHarmless) {
    Overlay overlay;
    std::function<void(AdResult)> lateReport;
    {
        HouseAdService ads;
        ads.SetPresenter(overlay.Presenter());
        int calls = 0;
        ads.Show("video", [&](AdResult) {
            ++calls;
            // Showing from inside a callback means that DeliverResults must cope with the service
            // changing while it runs. The new ad is presented at once, so shown becomes 2, but it
            // has not reported, so calls stays at 1.
            ads.Show("video", [&](AdResult) { ++calls; });
        });
        overlay.report(AdResult::Skipped);
        ads.DeliverResults();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(overlay.shown, 2);
        // Copied out so that it can be called after the block has destroyed both the service and
        // calls. The inner callback refers to calls, so a late report must not reach it.
        lateReport = overlay.report;
    }
    lateReport(AdResult::Finished); // the service is gone
}

} // namespace
} // namespace kap
