#include "engine/platform/JsonlAnalytics.h"

#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace kap {

JsonlAnalytics::JsonlAnalytics(const std::filesystem::path& dataDir, Clock clock)
    : path_(dataDir / "analytics.jsonl"), clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] { return std::chrono::system_clock::now(); };
}

std::string JsonlAnalytics::FormatTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    int millis = static_cast<int>(ms % 1000);
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", millis);
    return text;
}

void JsonlAnalytics::CustomEvent(const std::string& name, const AnalyticsEntries& entries) {
    nlohmann::json line;
    line["time"] = FormatTime(clock_());
    line["event"] = name;
    line["entries"] = nlohmann::json::object();
    // A plain reference, not a structured binding: clang 14 cannot capture those in a lambda.
    for (auto& entry : entries) {
        nlohmann::json& slot = line["entries"][entry.first];
        std::visit([&slot](const auto& v) { slot = v; }, entry.second);
    }
    // Typed text may be any bytes: invalid UTF-8 is replaced rather than thrown on.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    // One write() on an O_APPEND file keeps a line whole even when two writers append.
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        LogError("analytics: cannot open " + path_.string() + ": " + std::strerror(errno));
        return;
    }
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written != static_cast<ssize_t>(text.size()))
        LogError("analytics: writing " + path_.string() + " failed: " +
                 (written < 0 ? std::strerror(errno) : "short write"));
    ::close(fd);
}

} // namespace kap
