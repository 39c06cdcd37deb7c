#pragma once
// Our own house advert for the placement "video", shown by a presenter that the front end sets
// (a full-screen overlay that reports Finished or Skipped).
//
// Every result, including an immediate failure, is queued and handed to the caller's callback
// from DeliverResults(), which the main loop calls once per frame. So a callback never runs
// inside Show() nor inside the presenter's report, and callers need not guard against
// re-entry.

#include "engine/platform/AdService.h"

#include <deque>
#include <memory>
#include <utility>

namespace kap {

class HouseAdService : public AdService {
public:
    enum class Availability { Enabled, Disabled }; // Disabled with --no-ads

    // Receives the function to call, once, with the outcome of the showing.
    using Presenter = std::function<void(std::function<void(AdResult)> report)>;

    explicit HouseAdService(Availability availability = Availability::Enabled);
    ~HouseAdService() override;

    // Ready for "video" unless disabled; every other placement is NotAvailable.
    AdState State(const std::string& placement) override;
    // Failed when the placement is not available, when no presenter is set, or while another
    // showing is still running.
    void Show(const std::string& placement, std::function<void(AdResult)> done) override;

    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    bool Showing() const;

    // Calls the callbacks of the showings that have ended, in the order they ended.
    void DeliverResults();

private:
    struct Shared {
        std::deque<std::pair<std::function<void(AdResult)>, AdResult>> results;
        bool showing = false;
    };

    void Queue(std::function<void(AdResult)> done, AdResult result);

    Availability availability_;
    Presenter presenter_;
    // Shared with the presenter's report so that a late report after destruction is harmless.
    std::shared_ptr<Shared> shared_;
};

} // namespace kap
