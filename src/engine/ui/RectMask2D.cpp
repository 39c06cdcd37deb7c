/*
 * Works out clipping on demand by walking from an object up through its parents, so masks keep no
 * list of what they clip.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/scene/Object.h"

#include <algorithm>

namespace kap {

static const RectMask2D* ActiveMask(const Object& o) {
    for (auto& c : o.Components())
        if (auto* m = dynamic_cast<const RectMask2D*>(c.get()); m && m->IsActiveAndEnabled())
            return m;
    return nullptr;
}

std::optional<Rect> RectMask2D::ClipRect(const Object& object) {
    std::optional<Rect> clip;
    for (const Object* o = &object; o; o = o->Parent()) {
        if (!o->HasRect() || !ActiveMask(*o))
            continue;
        Rect r = o->WorldRect();
        if (!clip) {
            clip = r;
            continue;
        }
        // Masks spanning x 0 to 100 and 60 to 160 leave x 60 with width 40. Disjoint ones would
        // give a negative width, which the clamp turns into 0.
        float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
        float x1 = std::min(clip->x + clip->w, r.x + r.w), y1 = std::min(clip->y + clip->h, r.y + r.h);
        clip = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return clip;
}

// Stops at the first mask that misses the point, without building the intersection.
bool RectMask2D::IsPointVisible(const Object& object, Vec2 p) {
    for (const Object* o = &object; o; o = o->Parent())
        if (o->HasRect() && ActiveMask(*o) && !o->WorldRect().Contains(p))
            return false;
    return true;
}

} // namespace kap
