#pragma once
// The debug log. Every part of the program writes through these functions; sinks decide where
// the lines go (log.txt in the data folder, standard error with --verbose, a test's capture).

#include <functional>
#include <string>
#include <string_view>

namespace kap {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void LogMessage(LogLevel level, std::string_view text);
inline void LogDebug(std::string_view text) { LogMessage(LogLevel::Debug, text); }
inline void LogInfo(std::string_view text) { LogMessage(LogLevel::Info, text); }
inline void LogWarning(std::string_view text) { LogMessage(LogLevel::Warning, text); }
inline void LogError(std::string_view text) { LogMessage(LogLevel::Error, text); }

// Returns an id for RemoveLogSink.
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);

const char* LogLevelName(LogLevel level);

// Collects log lines while alive; tests use it to assert on what was logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& Text() const { return text_; }
    bool Contains(std::string_view needle) const { return text_.find(needle) != std::string::npos; }
    void Clear() { text_.clear(); }

private:
    int id_;
    std::string text_;
};

} // namespace kap
