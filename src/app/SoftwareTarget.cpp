/*
 * Draws into a picture in main memory through SDL's software renderer and copies the pixels out on
 * request; when SDL refuses the surface or the renderer, the failure is logged and ReadRgba
 * returns an empty vector.
 */
#include "app/SoftwareTarget.h"

#include "engine/platform/Log.h"

#include <SDL.h>

#include <algorithm>

namespace kap {

SoftwareTarget::SoftwareTarget(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        LogError(std::string("cannot make an off-screen picture: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_)
        LogError(std::string("cannot make the software renderer: ") + SDL_GetError());
}

SoftwareTarget::~SoftwareTarget() {
    // The renderer draws into the surface, so it is destroyed first.
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
}

std::vector<uint8_t> SoftwareTarget::ReadRgba() const {
    if (!renderer_)
        return {};
    // Four bytes per pixel: 450 x 800 gives 1,440,000.
    std::vector<uint8_t> rgba(size_t(width_) * size_t(height_) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width_ * 4) != 0) {
        LogError(std::string("cannot read the off-screen picture: ") + SDL_GetError());
        return {};
    }
    return rgba;
}

} // namespace kap
