#pragma once
// Marks an object whose descendants are clipped to its rectangle: the renderer draws them only
// inside it, and the pointer reaches them only there (UiInput's hit test asks IsPointVisible).
// The mask clips its own graphic too, which changes nothing since that lies in its rectangle.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <optional>

namespace kap {

class RectMask2D : public Behaviour {
public:
    // The intersection of the canvas rectangles of every active, enabled mask on the object and
    // above it; nothing when no mask applies. An empty intersection gives a zero-sized rectangle.
    static std::optional<Rect> ClipRect(const Object& object);
    // Whether a canvas point lies inside every mask that applies to the object.
    static bool IsPointVisible(const Object& object, Vec2 canvasPoint);

    static void Describe(ClassInfo<RectMask2D>&) {}
};

} // namespace kap
