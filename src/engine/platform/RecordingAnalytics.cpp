/*
 * Appends each event with its name and entries, and counts by scanning the whole list for an exact
 * name match.
 */
#include "engine/platform/RecordingAnalytics.h"

#include <algorithm>

namespace kap {

void RecordingAnalytics::CustomEvent(const std::string& name, const AnalyticsEntries& entries) {
    events_.push_back({name, entries});
}

int RecordingAnalytics::Count(const std::string& name) const {
    return static_cast<int>(
        std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.name == name; }));
}

} // namespace kap
