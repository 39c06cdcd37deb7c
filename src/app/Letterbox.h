#pragma once
// How the canvas (750 units wide, Canvas::Height() high) sits in an output of some pixel size:
// scaled to fit either way, centred on whole pixels, with bars on the two sides that are left
// over. A canvas chosen for a taller window fills it; bars appear when the window changes shape
// while a screen runs, until the next screen start gives the canvas the new shape.
//
// Output pixels have their origin at the top-left, y down (SDL's window and surface pixels);
// canvas units have theirs at the canvas centre, y up.

#include "engine/scene/Canvas.h"
#include "engine/scene/Math.h"

namespace kap {

struct Letterbox {
    static constexpr float kCanvasWidth = Canvas::kWidth;

    // The canvas height this fit was made for.
    float canvasHeight = Canvas::kReferenceHeight;
    int outputWidth = 750, outputHeight = 1334;
    // The canvas area in output pixels.
    int x = 0, y = 0, width = 750, height = 1334;
    // Output pixels per canvas unit.
    float scale = 1;

    // Sizes below one pixel are taken as one.
    static Letterbox Fit(int outputWidth, int outputHeight, float canvasHeight = Canvas::Height());

    Vec2 CanvasToOutput(Vec2 canvas) const;
    // Points on the bars map to canvas points beyond the canvas edge; callers that need a point
    // on the canvas clamp it themselves.
    Vec2 OutputToCanvas(Vec2 output) const;
};

} // namespace kap
