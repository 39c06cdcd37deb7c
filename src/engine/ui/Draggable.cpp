/*
 * Update works in two states told apart by dragging_: idle frames look for a press to hand to
 * Grab, and held frames move the object and keep a smoothed pointer velocity for Release to throw
 * with. Grab saves the body's type and Release restores it, so the two must stay paired; OnDisable
 * ends a drag that is still going on.
 */
#include "engine/ui/Draggable.h"

#include "engine/gfx/Camera.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Engine.h"
#include "engine/ui/UiInput.h"

#include <algorithm>
#include <cmath>

namespace kap {

Vec2 Draggable::CanvasToWorld(Vec2 canvasPoint) const {
    Camera* camera = Camera::Main(GetEngine());
    if (!camera)
        return canvasPoint;
    Vec2 screen = Camera::CanvasToScreenPoint(canvasPoint);
    // The distance along z from camera to object, so that the point found lies at the object's
    // depth.
    float depth = GetObject().WorldPosition().z - camera->GetObject().WorldPosition().z;
    Vec3 w = camera->ScreenToWorldPoint({screen.x, screen.y, depth});
    return {w.x, w.y};
}

bool Draggable::Hits(Vec2 worldPoint) const {
    for (Collider2D* c : GetObject().GetComponentsInChildren<Collider2D>())
        if (c->IsActiveAndEnabled() && c->OverlapPoint(worldPoint))
            return true;
    return false;
}

void Draggable::Grab(Vec2 world) {
    Vec3 p = GetObject().WorldPosition();
    // Keeps the grabbed spot under the pointer: an object at (5, 5) pressed at (4, 4) stays (1, 1)
    // away instead of jumping.
    grabOffset_ = Vec2{p.x, p.y} - world;
    lastWorld_ = world;
    velocity_ = {};
    dragging_ = true;
    if (auto* body = GetObject().GetComponent<Rigidbody2D>()) {
        previousType_ = body->bodyType;
        body->SetBodyType(RigidbodyType2D::Kinematic);
        body->velocity = {};
    }
}

void Draggable::Release() {
    // OnDisable calls this without a drag too; going on would give the body a stale type.
    if (!dragging_)
        return;
    dragging_ = false;
    if (auto* body = GetObject().GetComponent<Rigidbody2D>()) {
        body->SetBodyType(previousType_);
        float speed = std::hypot(velocity_.x, velocity_.y);
        Vec2 v = velocity_;
        if (speed > maxThrowSpeed && speed > 0)
            v = v * (maxThrowSpeed / speed);
        if (body->IsDynamic())
            body->velocity = v;
    }
}

void Draggable::Update() {
    const InputState& in = GetEngine().input;
    if (!dragging_) {
        if (!in.pointerPressed)
            return;
        // A button or panel over the body takes the press.
        if (auto* ui = GetEngine().TryGet<UiInput>(); ui && ui->HitTest(in.pointer))
            return;
        Vec2 world = CanvasToWorld(in.pointer);
        if (Hits(world))
            Grab(world);
        return;
    }
    Vec2 world = CanvasToWorld(in.pointer);
    float dt = DeltaTime();
    // The release usually comes without movement of its own; it must not halve the throw.
    bool releaseWithoutMotion = !in.pointerHeld && world == lastWorld_;
    if (dt > 0 && !releaseWithoutMotion) {
        Vec2 frameVelocity = (world - lastWorld_) * (1.0f / dt);
        float k = std::clamp(velocitySmoothing, 0.0f, 1.0f);
        // With smoothing 0.5 and a steady 10 units per second, the velocity goes from 0 to 5, then
        // 7.5.
        velocity_ = velocity_ * (1 - k) + frameVelocity * k;
    }
    lastWorld_ = world;
    Vec3 p = GetObject().WorldPosition();
    Vec2 target = world + grabOffset_;
    // Only the object is held back; lastWorld_ keeps the free pointer position, so the throw
    // velocity is unaffected by the bounds.
    if (bounds.w > 0 && bounds.h > 0) {
        target.x = std::clamp(target.x, bounds.x, bounds.x + bounds.w);
        target.y = std::clamp(target.y, bounds.y, bounds.y + bounds.h);
    }
    GetObject().SetWorldPosition({target.x, target.y, p.z});
    // Comes after the move, so the object is let go at the pointer's last position.
    if (!in.pointerHeld)
        Release();
}

void Draggable::OnDisable() { Release(); }

void Draggable::Describe(ClassInfo<Draggable>& c) {
    c.field("maxThrowSpeed", &Draggable::maxThrowSpeed)
        .field("velocitySmoothing", &Draggable::velocitySmoothing)
        .field("bounds", &Draggable::bounds);
}

} // namespace kap
