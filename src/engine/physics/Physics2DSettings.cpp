/*
 * Replaces the world's gravity while enabled and puts the saved value back afterwards.
 */
#include "engine/physics/Physics2DSettings.h"

#include "engine/physics/PhysicsWorld.h"

namespace kap {

void Physics2DSettings::OnEnable() {
    PhysicsWorld& world = PhysicsWorld::For(GetEngine());
    previous_ = world.Gravity();
    applied_ = true;
    // Multiplied once, on enabling: -9.81 at 100 pixels per unit gives -981. Later field changes
    // wait for the next enable.
    world.SetGravity(gravity * pixelsPerUnit);
}

void Physics2DSettings::OnDisable() {
    if (!applied_)
        return;
    applied_ = false;
    if (auto* world = PhysicsWorld::Find(GetEngine()))
        world->SetGravity(previous_);
}

void Physics2DSettings::Describe(ClassInfo<Physics2DSettings>& c) {
    c.field("gravity", &Physics2DSettings::gravity).field("pixelsPerUnit", &Physics2DSettings::pixelsPerUnit);
}

} // namespace kap
