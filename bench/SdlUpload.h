#pragma once
// What the renderer does with a texture's changed part, on a real SDL software renderer: a
// window-sized surface with one texture of the picture's size, and SDL_UpdateTexture of the
// changed rectangle.

#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureUploader.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

namespace kap::bench {

class SdlUploader : public TextureUploader {
public:
    explicit SdlUploader(SDL_Texture* texture) : texture_(texture) {}
    void Upload(const Texture& tex, IntRect region) override {
        SDL_Rect rect{region.x, region.y, region.w, region.h};
        const uint8_t* first = tex.Data() + size_t(region.y) * tex.Pitch() + size_t(region.x) * 4;
        SDL_UpdateTexture(texture_, &rect, first, int(tex.Pitch()));
    }

private:
    SDL_Texture* texture_;
};

// `access` is SDL_TEXTUREACCESS_STATIC or SDL_TEXTUREACCESS_STREAMING.
struct SdlTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SdlTarget(int size, int access) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 450, 800, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, access, size, size) : nullptr;
    }
    SdlTarget(const SdlTarget&) = delete;
    SdlTarget& operator=(const SdlTarget&) = delete;
    ~SdlTarget() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    // False, with the benchmark skipped and SDL's reason, where the texture could not be made.
    bool Ready(benchmark::State& state) const {
        if (!texture)
            state.SkipWithError(SDL_GetError());
        return texture != nullptr;
    }
};

} // namespace kap::bench
