/*
 * Hands each log line to the registered sinks, held in one process-wide table. Dispatch, adding
 * and removing share its mutex, which is not recursive, so a sink must not log, add or remove
 * sinks from inside its own call.
 */
#include "engine/platform/Log.h"

#include <map>
#include <mutex>

namespace kap {
namespace {

struct Sinks {
    std::mutex mutex;
    // Ordered by id, so sinks get a line in the order they were added.
    std::map<int, LogSink> sinks;
    int next = 1;
};

Sinks& GetSinks() {
    static Sinks sinks;
    return sinks;
}

} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}

void LogMessage(LogLevel level, std::string_view text) {
    auto& s = GetSinks();
    std::lock_guard lock(s.mutex);
    for (auto& [id, sink] : s.sinks)
        sink(level, text);
}

int AddLogSink(LogSink sink) {
    auto& s = GetSinks();
    std::lock_guard lock(s.mutex);
    int id = s.next++;
    s.sinks.emplace(id, std::move(sink));
    return id;
}

void RemoveLogSink(int id) {
    auto& s = GetSinks();
    std::lock_guard lock(s.mutex);
    s.sinks.erase(id);
}

LogCapture::LogCapture() {
    id_ = AddLogSink([this](LogLevel, std::string_view line) {
        text_.append(line);
        text_.push_back('\n');
    });
}

LogCapture::~LogCapture() { RemoveLogSink(id_); }

} // namespace kap
