#pragma once
// The analytics service: named custom events with a map of entries.

#include <map>
#include <string>
#include <variant>

namespace kap {

using AnalyticsValue = std::variant<int, float, std::string>;
using AnalyticsEntries = std::map<std::string, AnalyticsValue>;

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void CustomEvent(const std::string& name, const AnalyticsEntries& entries) = 0;
};

} // namespace kap
