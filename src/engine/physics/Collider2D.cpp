/*
 * Tests points against the world shape, finds the body a collider moves with and tells the physics
 * world when colliders come and go.
 */
#include "engine/physics/Collider2D.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Engine.h"

namespace kap {

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    auto shape = WorldShape();
    return shape && shape->Contains(worldPoint);
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    // The nearest body decides: if it is disabled the collider is static, even below a farther,
    // active one.
    for (const Object* o = &GetObject(); o; o = o->Parent())
        if (auto* body = o->GetComponent<Rigidbody2D>())
            return body->IsActiveAndEnabled() ? body : nullptr;
    return nullptr;
}

void Collider2D::OnEnable() { PhysicsWorld::For(GetEngine()).MemberEnabled(); }

void Collider2D::OnDisable() {
    if (auto* world = PhysicsWorld::Find(GetEngine()))
        world->MemberDisabled();
}

} // namespace kap
