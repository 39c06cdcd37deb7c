/*
 * Turns requests for an advert into queued results that DeliverResults later hands to the
 * callbacks. Show queues Failed at once when it cannot start; otherwise the presenter gets a
 * report function that queues the outcome when the advert ends. Both work on one shared state
 * block, whose showing flag admits one advert at a time.
 */
#include "engine/platform/HouseAdService.h"

#include "engine/platform/Log.h"

namespace kap {

HouseAdService::HouseAdService(Availability availability)
    : availability_(availability), shared_(std::make_shared<Shared>()) {}

HouseAdService::~HouseAdService() = default;

AdService::AdState HouseAdService::State(const std::string& placement) {
    return availability_ == Availability::Enabled && placement == "video" ? AdState::Ready
                                                                          : AdState::NotAvailable;
}

bool HouseAdService::Showing() const { return shared_->showing; }

void HouseAdService::Queue(std::function<void(AdResult)> done, AdResult result) {
    shared_->results.emplace_back(std::move(done), result);
}

void HouseAdService::Show(const std::string& placement, std::function<void(AdResult)> done) {
    if (State(placement) != AdState::Ready) {
        LogInfo("ads: placement \"" + placement + "\" is not available");
        Queue(std::move(done), AdResult::Failed);
        return;
    }
    if (!presenter_) {
        LogWarning("ads: no presenter for the house advert");
        Queue(std::move(done), AdResult::Failed);
        return;
    }
    if (shared_->showing) {
        LogWarning("ads: an advert is already showing");
        Queue(std::move(done), AdResult::Failed);
        return;
    }
    // Set before the presenter runs, since it may report at once and clear the flag; setting it
    // afterwards would leave it true and block later adverts.
    shared_->showing = true;
    std::weak_ptr<Shared> weak = shared_;
    // Held by pointer because std::function can be copied, and the copies must agree on whether a
    // report has come.
    auto reported = std::make_shared<bool>(false);
    presenter_([weak, reported, done = std::move(done)](AdResult result) {
        auto shared = weak.lock();
        if (!shared)
            return;
        if (*reported) {
            LogWarning("ads: the advert reported twice; ignored");
            return;
        }
        *reported = true;
        shared->showing = false;
        shared->results.emplace_back(done, result);
    });
}

void HouseAdService::DeliverResults() {
    // A callback may Show again; its result waits for the next call.
    auto ready = std::move(shared_->results);
    shared_->results.clear();
    for (auto& [done, result] : ready)
        if (done)
            done(result);
}

} // namespace kap
