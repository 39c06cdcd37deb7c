/*
 * Draws a text bar on the current terminal line and keeps it below the printed messages. Line
 * wipes the bar, prints its text and draws the bar again, while Update redraws it in place; both
 * go by drawn_, which says whether a bar is on the screen. Done wipes it and may be called
 * repeatedly.
 */
#include "ProgressBar.h"

#include <algorithm>
#include <unistd.h>

namespace kap::pack {

ProgressBar::ProgressBar(std::FILE* out, uint64_t total)
    : out_(out), total_(total), shown_(total >= kMinimumBytes && ::isatty(::fileno(out))) {}

ProgressBar::~ProgressBar() { Done(); }

void ProgressBar::Line(const std::string& text) {
    if (drawn_)
        std::fputs("\r\033[K", out_);
    std::fputs(text.c_str(), out_);
    std::fputc('\n', out_);
    if (drawn_)
        Draw();
    else
        std::fflush(out_);
}

void ProgressBar::Update(uint64_t done, bool force) {
    // Stored even when no redraw follows, so that Line draws the newest count.
    done_ = done;
    if (!shown_)
        return;
    auto now = std::chrono::steady_clock::now();
    if (!force && drawn_ && now - last_ < std::chrono::milliseconds(100))
        return;
    last_ = now;
    std::fputs("\r", out_);
    Draw();
}

void ProgressBar::Draw() {
    constexpr int kWidth = 30;
    double fraction = total_ ? std::min(1.0, static_cast<double>(done_) / static_cast<double>(total_)) : 0.0;
    // Half done gives 15 of the 30 cells; the min above keeps the count of dashes from going
    // negative.
    int filled = static_cast<int>(fraction * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '-');
    std::fprintf(out_, "[%s] %3d%%  %.1f of %.1f MB", bar.c_str(), static_cast<int>(fraction * 100),
                 static_cast<double>(done_) / 1e6, static_cast<double>(total_) / 1e6);
    std::fflush(out_);
    drawn_ = true;
}

void ProgressBar::Done() {
    if (!drawn_)
        return;
    std::fputs("\r\033[K", out_);
    std::fflush(out_);
    drawn_ = false;
}

} // namespace kap::pack
