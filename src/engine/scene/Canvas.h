#pragma once
// The canvas every screen is laid out on: 750 units wide and 1334 high (origin at the centre,
// y up), or taller when the window is taller than that shape. The width stays and the height
// grows, as phones of 9:19.5 need; a wider window keeps 1334 and shows bars beside the canvas.
//
// The height is chosen when a screen starts, from the output size the front end reported last,
// and stays until the next screen starts, so a running screen never changes its shape: a window
// made taller shows bars until then. At that start every root object whose rectangle is the
// reference 750 x 1334 (a screen's root canvas, its fader) is given the chosen height.

#include "engine/scene/Math.h"

namespace kap {

class Object;

class Canvas {
public:
    static constexpr float kWidth = 750;
    static constexpr float kReferenceHeight = 1334;
    // The tallest canvas (an aspect of 1:4); taller windows get bars above and below.
    static constexpr float kMaxHeight = 3000;

    static float Height();
    static Vec2 Size() { return {kWidth, Height()}; }

    // The front end's output in pixels: the window's drawing area, or the headless picture.
    static void SetOutputSize(int width, int height);
    // The same as a shape, width / height (--aspect gives it exactly, where pixels round).
    static void SetOutputAspect(double aspect);
    // The height a screen starting now on an output of that size or shape gets.
    static float HeightFor(int outputWidth, int outputHeight);
    static float HeightForAspect(double aspect);
    // Called at each screen start: the height follows the last reported output.
    static void ChooseHeight();
    // A root with the reference rectangle takes the current height.
    static void FitRoot(Object& root);
    // Back to the reference canvas and output (for tests).
    static void Reset();
};

} // namespace kap
