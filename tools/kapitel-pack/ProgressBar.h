#pragma once
// A one-line progress bar at the bottom of a terminal, under the lines the program prints.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kap::pack {

class ProgressBar {
public:
    // Shown only when out is a terminal and the work is big enough to wait for.
    static constexpr uint64_t kMinimumBytes = 4ull << 20;
    ProgressBar(std::FILE* out, uint64_t total);
    ~ProgressBar();

    bool Shown() const { return shown_; }
    // Prints a line above the bar.
    void Line(const std::string& text);
    // Redraws the bar, at most ten times a second unless forced.
    void Update(uint64_t done, bool force = false);
    void Done();

private:
    void Draw();

    std::FILE* out_;
    uint64_t total_;
    uint64_t done_ = 0;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_{};
};

} // namespace kap::pack
