/*
 * Sets fixed positions and scales for the drawing board's parts in Awake, and leaves them as
 * authored when the main camera's aspect is not tall. The values are absolute, so the result does
 * not depend on where the parts stood before.
 */
#include "extras/ResolutionFixMalprogramm.h"

#include "engine/gfx/Camera.h"
#include "engine/scene/Engine.h"
#include "extras/TallScreen.h"

namespace kap {

void ResolutionFixMalprogramm::Awake() {
    if (!IsTallAspect(ScreenAspect(Camera::Main(GetEngine()))))
        return;
    if (WeisserStrichUnten)
        WeisserStrichUnten->localPosition = {0, -400, 0};
    // Both side strokes share height and scale and differ only in x, -400 and 400, so they stay
    // symmetric.
    for (auto [stroke, x] : {std::pair{WeisserStrichLinks.Get(), -400.0f}, std::pair{WeisserStrichRechts.Get(), 400.0f}})
        if (stroke) {
            stroke->localPosition = {x, 70, 0};
            stroke->localScale = {2.05f, 0.75f, 1};
        }
    if (MyDrawingController) {
        MyDrawingController->localScale = {80, 1, 90};
        MyDrawingController->localPosition = {0, 65, 0};
    }
}

void ResolutionFixMalprogramm::Describe(ClassInfo<ResolutionFixMalprogramm>& c) {
    c.field("WeisserStrichLinks", &ResolutionFixMalprogramm::WeisserStrichLinks)
        .field("WeisserStrichRechts", &ResolutionFixMalprogramm::WeisserStrichRechts)
        .field("WeisserStrichUnten", &ResolutionFixMalprogramm::WeisserStrichUnten)
        .field("MyDrawingController", &ResolutionFixMalprogramm::MyDrawingController);
}

} // namespace kap
