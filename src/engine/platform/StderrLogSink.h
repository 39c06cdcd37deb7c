#pragma once
// The debug log on standard error (--verbose), same line format as the log file.

#include "engine/platform/Log.h"

#include <string_view>

namespace kap {

class StderrLogSink {
public:
    explicit StderrLogSink(LogLevel minLevel) : minLevel_(minLevel) {}
    // Must not log: it runs inside the log's dispatch.
    void Write(LogLevel level, std::string_view text) const;

private:
    LogLevel minLevel_;
};

// Adds a standard-error sink for minLevel and above; returns its id for RemoveLogSink.
int InstallStderrLog(LogLevel minLevel);

} // namespace kap
