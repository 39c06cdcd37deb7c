#pragma once
// Screen capture for the window and for headless runs: the frame is drawn again, at the size
// asked for, by a software renderer of its own, so a capture needs no display, never reads
// back from the graphics card and does not disturb the window's textures.

#include "engine/gfx/ScreenCapture.h"

#include <cstdint>
#include <vector>

namespace kap {

class Engine;

class SdlScreenCapture : public ScreenCapture {
public:
    // The screen size headless runs capture at (the default window).
    static constexpr int kDefaultWidth = 450;
    static constexpr int kDefaultHeight = 800;

    explicit SdlScreenCapture(Engine& engine, int width = kDefaultWidth, int height = kDefaultHeight);

    // The window tells its size in pixels whenever it changes.
    void SetScreenSize(int width, int height);
    int ScreenWidth() const override { return width_; }
    int ScreenHeight() const override { return height_; }

    bool CaptureToPng(const std::filesystem::path& path, int factor) override;
    std::shared_ptr<Texture> CaptureRgb() override;

    // The current screen drawn at factor times the screen size: RGBA rows top first; empty on
    // failure (logged).
    std::vector<uint8_t> DrawRgba(int factor);

private:
    Engine& engine_;
    int width_, height_;
};

} // namespace kap
