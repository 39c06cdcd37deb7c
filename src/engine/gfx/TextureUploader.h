#pragma once
// The bridge from an in-memory texture to the renderer's copy of it.

#include "engine/gfx/Color32.h"

namespace kap {

class Texture;

// Implemented by the front end (SDL_UpdateTexture of the region) and by test doubles.
class TextureUploader {
public:
    virtual ~TextureUploader() = default;
    // region lies inside the texture and is not empty. Its pixels start at
    // texture.Data() + region.y * texture.Pitch() + region.x * 4, rows texture.Pitch() bytes apart.
    virtual void Upload(const Texture& texture, IntRect region) = 0;
};

// Sends the part changed since the last upload (all of it for a new or resized texture) and marks
// the texture clean. Returns false when there was nothing to send.
bool UploadDirty(Texture& texture, TextureUploader& uploader);

} // namespace kap
