#pragma once
// The 2D physics of one engine: moves the bodies, pushes dynamic bodies out of what they run
// into and reports contacts to the behaviours of both objects.
//
// There is one world per engine, an engine extension made the first time a collider or body is
// enabled (PhysicsWorld::For) and destroyed with the engine. It steps in Phase::Physics, before
// Start and Update, with the frame's delta time:
//   1. dynamic bodies gain gravity * gravityScale * dt of velocity, then dynamic and kinematic
//      bodies move by velocity * dt (a body that would move more than half its size in one
//      frame moves in up to 16 smaller steps, each followed by 2 and 3);
//   2. every pair of colliders of active objects is tested, where at least one side has a
//      dynamic or kinematic body (two static sides never touch, nor do two colliders of one
//      body); touching counts as overlapping;
//   3. a non-trigger pair with a dynamic side is pushed apart along the shortest way out and the
//      dynamic side loses its velocity into the other (two dynamic bodies share it by mass);
//   4. contacts that ended are reported (Exit), then contacts that began (Enter). A contact is a
//      trigger contact when either collider is a trigger, and keeps that kind until it ends.
//
// Reports: each contact once when it begins and once when it ends, to every active and enabled
// behaviour of both objects, each time with the other collider's object; pairs in hierarchy
// order (the order of Engine::ForEachObject), the earlier object's behaviours first. When a
// collider's body sits on a parent, the body's object hears it too, right after the collider's.
// Handlers may destroy or deactivate objects: whatever is gone or inactive by the time its turn
// comes is skipped. A contact whose collider was disabled, deactivated or destroyed ends at the
// next step; the side that is still active gets the Exit when the other object still exists
// (deactivated, or only its collider switched off), and nothing when it was destroyed.
//
// Timing: contacts begun in a step are reported in that step, so a collider enabled during
// Update is seen in the next frame's physics phase.

#include "engine/physics/Shape2D.h"
#include "engine/physics/fwd.h"
#include "engine/scene/Engine.h"

#include <vector>

namespace kap {

class PhysicsWorld : public EngineExtension, public FrameSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The world of this engine, made on first use.
    static PhysicsWorld& For(Engine& engine);
    // Null when the engine has none yet.
    static PhysicsWorld* Find(const Engine& engine);

    static constexpr float kEarthGravity = -9.81f;

    // World units per second squared; (0, -9.81) by default.
    void SetGravity(Vec2 gravity) { gravity_ = gravity; }
    Vec2 Gravity() const { return gravity_; }
    // For worlds whose unit is not a metre (the user-interface screens count in canvas units):
    // gravity becomes (0, -9.81 * pixelsPerUnit).
    void SetPixelsPerUnit(float pixelsPerUnit) { gravity_ = {0, kEarthGravity * pixelsPerUnit}; }

    void Step(Engine& engine, Phase phase) override;

    // Contacts in progress (after the last step).
    std::size_t ContactCount() const { return contacts_.size(); }
    bool Touching(const Collider2D& a, const Collider2D& b) const;

    // Bookkeeping of colliders and bodies: while none is enabled and no contact is left, a step
    // costs nothing.
    void MemberEnabled() { ++members_; }
    void MemberDisabled() { members_ = members_ > 0 ? members_ - 1 : 0; }

private:
    struct Entry;
    struct Contact {
        Ref<Collider2D> a, b;       // a is earlier in hierarchy order when the contact began
        Ref<Object> objectA, objectB;
        Ref<Object> bodyObjectA, bodyObjectB;  // a body's object above the collider's, or null
        const Collider2D* keyA;     // identity while both colliders live
        const Collider2D* keyB;
        bool trigger = false;
    };

    void Integrate(std::vector<Rigidbody2D*>& bodies, float dt);
    static void RefreshShapes(std::vector<Entry>& entries, bool movingOnly);
    int Substeps(const std::vector<Entry>& entries, float dt) const;
    std::vector<std::pair<int, int>> FindPairs(const std::vector<Entry>& entries) const;
    void Resolve(std::vector<Entry>& entries, Entry& a, Entry& b);
    void MoveBody(std::vector<Entry>& entries, Rigidbody2D* body, Vec2 delta);
    void Report(const Contact& contact, bool enter);

    Engine& engine_;
    Vec2 gravity_{0, kEarthGravity};
    int members_ = 0;
    std::vector<Contact> contacts_;
};

} // namespace kap
