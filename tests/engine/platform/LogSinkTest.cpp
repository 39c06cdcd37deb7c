/*
 * Tests the two log sinks by logging through the ordinary functions and reading back what reached
 * the disk. Installing a sink returns an id, which RemoveLogSink takes to end it. The file sink is
 * read while still installed, to show that lines are flushed at once; for the stderr sink, the
 * descriptor is pointed at a file for the duration.
 */
#include "engine/platform/FileLogSink.h"
#include "engine/platform/StderrLogSink.h"

#include "engine/platform/Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <unistd.h>

namespace kap {
namespace {

TEST(FileLogSink, AppendsTimestampedLinesFlushedAtOnce) {
    test::TempFolder tmp;
    auto file = tmp / "log.txt";
    WriteFileAtomic(file, "earlier run\n");
    int id = InstallFileLog(file);
    // Zero is the id for a failed installation, as the missing folder below shows.
    ASSERT_NE(id, 0);
    LogInfo("Kapitel00 geladen");
    LogError("two\nlines\n");
    // Read while the sink is still installed: each line is on disk as soon as it is logged.
    std::string text = ReadFile(file).value_or("");
    RemoveLogSink(id);
    LogInfo("not written");

    // Existing content stays in front. A line break inside a message is followed by four spaces,
    // so continuation lines differ from new entries, and the break at the end of "two\nlines\n"
    // adds no blank line.
    std::regex expected("earlier run\n"
                        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d info Kapitel00 geladen\n"
                        "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d error two\n    lines\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
    EXPECT_EQ(ReadFile(file).value_or(""), text);
}

TEST(FileLogSink, UnopenableFileIsReported) {
    test::TempFolder tmp;
    LogCapture log;
    EXPECT_EQ(InstallFileLog(tmp / "missing/log.txt"), 0);
    EXPECT_TRUE(log.Contains("cannot open"));
}

TEST(StderrLogSink, WritesFromTheMinimumLevelUp) {
    test::TempFolder tmp;
    auto file = tmp / "stderr.txt";
    // Empties the buffer first, so that earlier output does not land in the capture file.
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    FILE* capture = std::fopen(file.c_str(), "w");
    // Redirecting the descriptor rather than the stream also catches output that bypasses stdio.
    dup2(fileno(capture), STDERR_FILENO);

    int id = InstallStderrLog(LogLevel::Warning);
    LogDebug("debug line");
    LogInfo("info line");
    LogWarning("warning line");
    LogError("error line");
    RemoveLogSink(id);

    // Must come before the descriptor is restored, or text still buffered would go to the real
    // stderr and be missing from the file.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(capture);
    std::string text = ReadFile(file).value_or("");
    EXPECT_EQ(text.find("debug line"), std::string::npos);
    EXPECT_EQ(text.find("info line"), std::string::npos);
    // The first "warning" is the level name written by the sink, the rest is the message.
    EXPECT_NE(text.find("warning warning line\n"), std::string::npos) << text;
    EXPECT_NE(text.find("error error line\n"), std::string::npos) << text;
}

} // namespace
} // namespace kap
