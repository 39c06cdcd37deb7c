#pragma once
// Lets the reader pick up a 2D body with the pointer and throw it. A press on one of the
// object's colliders (its own or its children's) holds the object under the pointer, as long as
// no user-interface target covers that point; while held its body is kinematic and follows the
// pointer; on release the body gets its old type back and the pointer's recent velocity.
//
// The pointer comes in canvas units and is carried into the world through the main camera
// (world space is canvas space without one).

#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/ClassInfo.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Draggable : public Behaviour {
public:
    // World units per second; faster throws are cut to this speed.
    float maxThrowSpeed = 20;
    // How much of each frame's pointer velocity the throw velocity takes on (0..1); lower
    // values smooth out the jitter of a hand.
    float velocitySmoothing = 0.5f;
    // While held, the object's position stays inside this world rectangle (a play area), so it
    // cannot be pulled through walls; a rectangle without area sets no bounds.
    Rect bounds;

    bool IsDragged() const { return dragging_; }

    void Update() override;
    void OnDisable() override;

    // The world point under a canvas point at this object's depth.
    Vec2 CanvasToWorld(Vec2 canvasPoint) const;
    // Whether a world point lies on one of this object's active colliders.
    bool Hits(Vec2 worldPoint) const;

    static void Describe(ClassInfo<Draggable>& c);

private:
    void Grab(Vec2 world);
    void Release();

    bool dragging_ = false;
    Vec2 grabOffset_;
    Vec2 lastWorld_;
    Vec2 velocity_;
    RigidbodyType2D previousType_ = RigidbodyType2D::Dynamic;
};

} // namespace kap
