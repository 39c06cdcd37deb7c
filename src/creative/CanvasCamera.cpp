/*
 * Derives the whole view from the current screen height on each call and stores nothing, so a
 * resized window is picked up by the next fit.
 */
#include "creative/CanvasCamera.h"

#include "engine/gfx/Camera.h"
#include "engine/scene/Object.h"

namespace kap {

void CanvasCamera::Fit() {
    if (auto* camera = GetObject().GetComponent<Camera>())
        FitToCanvas(*camera);
}

void CanvasCamera::FitToCanvas(Camera& camera) {
    camera.orthographic = true;
    camera.rect = Rect{0, 0, 1, 1};
    // The screen's height in canvas units: the letterbox scale decides it.
    const float bottom = Camera::ScreenToCanvasPoint({0, 0}).y;
    const float top = Camera::ScreenToCanvasPoint({0, static_cast<float>(Camera::ScreenHeight())}).y;
    // Half the visible height: edges at -540 and 540 give 540.
    camera.orthographicSize = (top - bottom) * 0.5f;
    Object& o = camera.GetObject();
    Vec3 p = o.WorldPosition();
    // z is kept, so the camera's depth does not change.
    if (p.x != 0 || p.y != 0)
        o.SetWorldPosition({0, 0, p.z});
    o.localEulerAngles = {0, 0, 0};
}

} // namespace kap
