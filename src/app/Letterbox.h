#pragma once
// How the 750 x 1334 canvas sits in an output of some pixel size: scaled to fit either way,
// centred on whole pixels, with bars on the two sides that are left over.
//
// Output pixels have their origin at the top-left, y down (SDL's window and surface pixels);
// canvas units have theirs at the canvas centre, y up.

#include "engine/scene/Math.h"

namespace kap {

struct Letterbox {
    static constexpr float kCanvasWidth = 750;
    static constexpr float kCanvasHeight = 1334;

    int outputWidth = 750, outputHeight = 1334;
    // The canvas area in output pixels.
    int x = 0, y = 0, width = 750, height = 1334;
    // Output pixels per canvas unit.
    float scale = 1;

    // Sizes below one pixel are taken as one.
    static Letterbox Fit(int outputWidth, int outputHeight);

    Vec2 CanvasToOutput(Vec2 canvas) const;
    // Points on the bars map to canvas points beyond the canvas edge; callers that need a point
    // on the canvas clamp it themselves.
    Vec2 OutputToCanvas(Vec2 output) const;
};

} // namespace kap
