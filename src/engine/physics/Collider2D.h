#pragma once
// The common part of the 2D colliders: an offset from the object's origin, the trigger flag and
// the shape in world space. A collider belongs to the Rigidbody2D on its own object or on the
// nearest parent; without one it is static.

#include "engine/physics/Shape2D.h"
#include "engine/reflect/ClassInfo.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Rigidbody2D;

class Collider2D : public Behaviour {
public:
    // In the object's local units, before its transform.
    Vec2 offset;
    // A trigger reports OnTriggerEnter2D / OnTriggerExit2D and is never pushed.
    bool isTrigger = false;

    // The shape under the object's world transform; nullopt when it has no area.
    virtual std::optional<Shape2D> WorldShape() const = 0;
    bool OverlapPoint(Vec2 worldPoint) const;

    // The active and enabled body this collider moves with, or null (a static collider).
    Rigidbody2D* AttachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class T> static void DescribeCommon(ClassInfo<T>& c) {
        c.field("offset", &Collider2D::offset).field("isTrigger", &Collider2D::isTrigger);
    }
};

} // namespace kap
