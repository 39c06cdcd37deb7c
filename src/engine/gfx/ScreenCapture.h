#pragma once
// Copies of the screen as the reader sees it, for screenshots and for pictures made from the
// screen. The front end implements it (the window, or a software renderer in headless runs) and
// puts it into Services::capture; without a front end there is none.

#include <filesystem>
#include <memory>

namespace kap {

class Texture;

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Smallest and largest size factor accepted; the game asks for 1, 2 and 4.
    static constexpr int kMinFactor = 1;
    static constexpr int kMaxFactor = 4;

    // Draws the current screen at `factor` times the screen's size in each direction and writes
    // it as an RGB PNG file, whole (a crash leaves the old file or the new one). A relative path
    // is taken from the persistent data folder. False, with a log line, for a factor out of range
    // or a file that cannot be written.
    virtual bool CaptureToPng(const std::filesystem::path& path, int factor) = 0;

    // The current screen at its own size, every pixel opaque (alpha 255); null on failure.
    virtual std::shared_ptr<Texture> CaptureRgb() = 0;

    // The size of the screen in pixels (the window, including the bars beside the canvas).
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
};

} // namespace kap
