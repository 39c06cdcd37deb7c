#pragma once
// Appends each event as one JSON line to analytics.jsonl in the data folder:
//   {"time":"2024-05-01T12:34:56.789Z","event":"auswahl","entries":{"keywort":"space"}}

#include "engine/platform/AnalyticsSink.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace kap {

class JsonlAnalytics : public AnalyticsSink {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The clock is the system clock unless a test gives another.
    explicit JsonlAnalytics(const std::filesystem::path& dataDir, Clock clock = {});

    // A write failure is logged; the event is dropped and the program goes on.
    void CustomEvent(const std::string& name, const AnalyticsEntries& entries) override;

    const std::filesystem::path& Path() const { return path_; }

    // UTC in ISO 8601 with milliseconds, "2024-05-01T12:34:56.789Z".
    static std::string FormatTime(std::chrono::system_clock::time_point time);

private:
    std::filesystem::path path_;
    Clock clock_;
};

} // namespace kap
