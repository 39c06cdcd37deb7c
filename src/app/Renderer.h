#pragma once
// Drawing the current screen: the window draws through SdlRenderer, headless runs draw nothing
// (and capture through a software SdlRenderer when asked).

#include <cstddef>
#include <cstdint>

namespace kap {

class Engine;

struct RenderStats {
    uint64_t frames = 0;
    // Of the last frame: pieces drawn, and pieces skipped because they lay outside the clip.
    int drawn = 0;
    int culled = 0;
    // Totals since the renderer was made.
    uint64_t textureUploads = 0;
    uint64_t uploadedPixels = 0;
    uint64_t texturesCreated = 0;
    uint64_t textTexturesCreated = 0;
    // Pieces drawn into pictures of their own at their output size (SdlRenderer).
    uint64_t piecesMade = 0;
    // Renderer textures alive after the last frame.
    size_t liveTextures = 0;
    size_t liveTextTextures = 0;
    size_t livePieces = 0;
    uint64_t livePiecePixels = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the engine's current screen into the renderer's whole output: bars, the main
    // camera's background and world sprites inside its viewport, then the user interface.
    virtual void DrawFrame(Engine& engine) = 0;
    virtual const RenderStats& Stats() const = 0;
};

} // namespace kap
