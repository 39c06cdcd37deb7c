/*
 * Fits the canvas into an output with one scale for both axes and converts points between the two.
 * The conversions undo each other, and both flip y.
 */
#include "app/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace kap {

Letterbox Letterbox::Fit(int outputWidth, int outputHeight, float canvasHeight) {
    Letterbox lb;
    lb.canvasHeight = std::max(1.0f, canvasHeight);
    lb.outputWidth = std::max(1, outputWidth);
    lb.outputHeight = std::max(1, outputHeight);
    // The tighter side decides: a 1000 x 1334 output with canvas height 1334 gives scale 1, width
    // 750 and x 125.
    lb.scale = std::min(lb.outputWidth / kCanvasWidth, lb.outputHeight / lb.canvasHeight);
    lb.width = std::clamp(static_cast<int>(std::lround(kCanvasWidth * lb.scale)), 1, lb.outputWidth);
    lb.height = std::clamp(static_cast<int>(std::lround(lb.canvasHeight * lb.scale)), 1, lb.outputHeight);
    lb.x = (lb.outputWidth - lb.width) / 2;
    lb.y = (lb.outputHeight - lb.height) / 2;
    return lb;
}

Vec2 Letterbox::CanvasToOutput(Vec2 c) const {
    // Uses the rounded size, not the scale, so canvas edges land exactly on the pixel rectangle.
    return {x + (c.x + kCanvasWidth * 0.5f) * (width / kCanvasWidth),
            y + (canvasHeight * 0.5f - c.y) * (height / canvasHeight)};
}

Vec2 Letterbox::OutputToCanvas(Vec2 p) const {
    return {(p.x - x) * (kCanvasWidth / width) - kCanvasWidth * 0.5f,
            canvasHeight * 0.5f - (p.y - y) * (canvasHeight / height)};
}

} // namespace kap
