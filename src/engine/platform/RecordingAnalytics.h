#pragma once
// An analytics sink that keeps every event, for tests of the game.

#include "engine/platform/AnalyticsSink.h"

#include <string>
#include <vector>

namespace kap {

class RecordingAnalytics : public AnalyticsSink {
public:
    struct Event {
        std::string name;
        AnalyticsEntries entries;
    };

    void CustomEvent(const std::string& name, const AnalyticsEntries& entries) override;

    const std::vector<Event>& Events() const { return events_; }
    // The number of events of that name.
    int Count(const std::string& name) const;
    void Clear() { events_.clear(); }

private:
    std::vector<Event> events_;
};

} // namespace kap
