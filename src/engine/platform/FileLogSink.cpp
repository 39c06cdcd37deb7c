/*
 * Appends formatted lines to one open file and connects that file to the log's dispatch.
 * InstallFileLog opens the sink and registers a callback that shares ownership of it, so the file
 * stays open as long as the log holds the callback. Each message then runs through Write, which
 * formats it with FormatLine and flushes it.
 */
#include "engine/platform/FileLogSink.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace kap {

FileLogSink::FileLogSink(const std::filesystem::path& file) {
    // "e": the descriptor is not inherited by programs we start.
    file_ = std::fopen(file.c_str(), "ae");
}

FileLogSink::~FileLogSink() {
    if (file_)
        std::fclose(file_);
}

std::string FileLogSink::FormatLine(std::time_t time, LogLevel level, std::string_view text) {
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // Line breaks at the end go first, so "a\nb\n" becomes "a" and an indented "b" with no blank
    // line after them.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    std::string line = std::string(stamp) + " " + LogLevelName(level) + " ";
    for (char c : text) {
        line.push_back(c);
        if (c == '\n')
            line += "    ";
    }
    line.push_back('\n');
    return line;
}

void FileLogSink::Write(LogLevel level, std::string_view text) {
    if (!file_)
        return;
    std::string line = FormatLine(std::time(nullptr), level, text);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

int InstallFileLog(const std::filesystem::path& file) {
    auto sink = std::make_shared<FileLogSink>(file);
    if (!sink->IsOpen()) {
        LogError("log: cannot open " + file.string() + ": " + std::strerror(errno));
        return 0;
    }
    return AddLogSink([sink](LogLevel level, std::string_view text) { sink->Write(level, text); });
}

} // namespace kap
