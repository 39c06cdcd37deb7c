/*
 * Writes each line at or above the minimum level to standard error with the current time and
 * flushes it; the installed lambda owns its own copy of the sink.
 */
#include "engine/platform/StderrLogSink.h"

#include "engine/platform/FileLogSink.h"

#include <cstdio>
#include <ctime>

namespace kap {

void StderrLogSink::Write(LogLevel level, std::string_view text) const {
    if (level < minLevel_)
        return;
    std::string line = FileLogSink::FormatLine(std::time(nullptr), level, text);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

int InstallStderrLog(LogLevel minLevel) {
    StderrLogSink sink(minLevel);
    return AddLogSink([sink](LogLevel level, std::string_view text) { sink.Write(level, text); });
}

} // namespace kap
