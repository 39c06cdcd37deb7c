#pragma once
// Holds back what libraries print to standard error while it lives. Sound and display libraries
// report a missing device in many lines of their own; the program says it once, in its own words,
// and keeps their text for the debug log.

#include <cstdio>
#include <string>

namespace kap {

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts standard error back and returns what was written meanwhile (at most 64 KB).
    std::string Finish();

private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

} // namespace kap
