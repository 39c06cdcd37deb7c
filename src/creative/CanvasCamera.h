#pragma once
// Keeps the camera on its object looking at the canvas: orthographic, centred on the canvas's
// origin, one world unit per canvas unit, whatever the window's size. A surface laid out in the
// user interface (the drawing board's) then sits in front of the camera exactly where it is drawn,
// so a ray through the pointer hits the surface at the point under the finger.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Camera;

class CanvasCamera : public Behaviour {
public:
    void OnEnable() override { Fit(); }
    void Update() override { Fit(); }

    // Fits the camera now (also for code that casts a ray before this behaviour's Update).
    void Fit();
    static void FitToCanvas(Camera& camera);

    static void Describe(ClassInfo<CanvasCamera>&) {}
};

} // namespace kap
