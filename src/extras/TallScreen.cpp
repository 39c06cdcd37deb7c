#include "extras/TallScreen.h"

#include "engine/gfx/Camera.h"

namespace kap {

float ScreenAspect(const Camera* camera) {
    if (camera)
        return camera->Aspect();
    return static_cast<float>(Camera::ScreenWidth()) / static_cast<float>(Camera::ScreenHeight());
}

// Screen sizes are whole pixels, so an aspect meant as 0.51 may come out a hair above it.
bool IsTallAspect(float aspect) { return aspect <= kTallAspect + 1e-4f; }

} // namespace kap
