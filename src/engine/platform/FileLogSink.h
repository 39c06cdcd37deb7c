#pragma once
// The debug log on disk: lines "YYYY-MM-DD HH:MM:SS level text" appended to a file (log.txt in
// the data folder), each flushed as it is written so that a crash keeps everything before it.

#include "engine/platform/Log.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace kap {

class FileLogSink {
public:
    explicit FileLogSink(const std::filesystem::path& file);
    ~FileLogSink();
    FileLogSink(const FileLogSink&) = delete;
    FileLogSink& operator=(const FileLogSink&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // Must not log: it runs inside the log's dispatch.
    void Write(LogLevel level, std::string_view text);

    // Local time; line breaks inside the text are kept on indented continuation lines.
    static std::string FormatLine(std::time_t time, LogLevel level, std::string_view text);

private:
    std::FILE* file_ = nullptr;
};

// Adds a file sink for every level; returns its id for RemoveLogSink, or 0 (logged) when the
// file cannot be opened.
int InstallFileLog(const std::filesystem::path& file);

} // namespace kap
