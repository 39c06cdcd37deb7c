/*
 * Limits match to 0..1 when it is set through SetMatch, and registers the fields and that setter
 * by name.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>

namespace kap {

void CanvasScaler::SetMatch(float value) { match = std::clamp(value, 0.0f, 1.0f); }

void CanvasScaler::Describe(ClassInfo<CanvasScaler>& c) {
    c.field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("match", &CanvasScaler::match)
        .op("SetMatch", &CanvasScaler::SetMatch);
}

} // namespace kap
