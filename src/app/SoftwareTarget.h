#pragma once
// An off-screen picture with SDL's software renderer on it: screen captures, headless drawing,
// tests and benchmarks draw here without a display.

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace kap {

class SoftwareTarget {
public:
    // An RGBA picture of that size (at least 1 x 1); Valid() tells whether SDL could make it.
    SoftwareTarget(int width, int height);
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    bool Valid() const { return renderer_ != nullptr; }
    SDL_Renderer* Renderer() const { return renderer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // What has been drawn: 4 bytes r, g, b, a per pixel, rows top first. Empty when invalid.
    std::vector<uint8_t> ReadRgba() const;

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

} // namespace kap
