#pragma once
// Records, on a screen's root canvas, the reference size the screen was laid out for. The front
// end always fits the 750 x 1334 canvas into the window (scaled to fit either way, with bars
// beside it), so these fields document the layout rather than change it; the tall-screen fixes
// set `match` to say which side a screen was laid out to fill.

#include "engine/reflect/ClassInfo.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class CanvasScaler : public Behaviour {
public:
    static constexpr float kReferenceWidth = 750;
    static constexpr float kReferenceHeight = 1334;

    Vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    // 0 matches the screen width, 1 the height, values between blend the two.
    float match = 0.5f;

    void SetMatch(float value);

    static void Describe(ClassInfo<CanvasScaler>& c);
};

} // namespace kap
