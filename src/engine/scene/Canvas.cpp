/*
 * Holds the shape of the output reported last and the canvas height in use, both shared by the
 * whole process. Reporting an output changes only the shape; ChooseHeight turns it into a height,
 * and FitRoot hands that height to roots, so it has to come second.
 */
#include "engine/scene/Canvas.h"

#include "engine/scene/Object.h"

#include <algorithm>
#include <cmath>

namespace kap {
namespace {

double gOutputAspect = Canvas::kWidth / Canvas::kReferenceHeight;
float gHeight = Canvas::kReferenceHeight;

} // namespace

float Canvas::Height() { return gHeight; }

void Canvas::SetOutputSize(int width, int height) {
    SetOutputAspect(static_cast<double>(std::max(1, width)) / std::max(1, height));
}

void Canvas::SetOutputAspect(double aspect) {
    if (aspect > 0 && std::isfinite(aspect))
        gOutputAspect = aspect;
}

float Canvas::HeightFor(int outputWidth, int outputHeight) {
    return HeightForAspect(static_cast<double>(std::max(1, outputWidth)) / std::max(1, outputHeight));
}

float Canvas::HeightForAspect(double aspect) {
    // Written as a negation so that NaN is caught too.
    if (!(aspect > 0) || !std::isfinite(aspect))
        return kReferenceHeight;
    // A 9:19.5 output gives 750 / 0.4615 = 1625. At 16:9 the result is about 422, which is raised
    // to 1334.
    return std::clamp(static_cast<float>(kWidth / aspect), kReferenceHeight, kMaxHeight);
}

void Canvas::ChooseHeight() { gHeight = HeightForAspect(gOutputAspect); }

void Canvas::FitRoot(Object& root) {
    if (!root.HasRect())
        return;
    Vec2& size = root.RectTransform().sizeDelta;
    if (size.x == kWidth && (size.y == kReferenceHeight || size.y == gHeight))
        size.y = gHeight;
}

void Canvas::Reset() {
    gOutputAspect = kWidth / kReferenceHeight;
    gHeight = kReferenceHeight;
}

} // namespace kap
