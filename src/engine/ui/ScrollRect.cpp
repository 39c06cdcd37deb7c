/*
 * Moves a content object under a viewport by writing its localPosition, in answer to drags, wheel
 * steps, the glide after a drag and normalised positions set by code. UpdateBounds measures both
 * rectangles into view_ and bounds_, and CalculateOffset tells from them how far a planned move
 * would leave the content past an edge. The pointer handlers move the content at once, while
 * Update runs the spring and the glide and samples the speed of a drag. These steps share the
 * measured bounds and velocity_, so the bounds must be fresh before an offset is taken.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/scene/Object.h"
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <cmath>

namespace kap {

namespace {

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far an elastic pull past an edge shows: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    // An empty view would divide by zero below.
    if (viewSize <= 0)
        return 0;
    // The result stays below viewSize however far the pull goes, and keeps the pull's sign: with a
    // view of 100, a pull of 100 gives 100 * (1 - 1/1.55), about 35.5.
    return (1 - (1 / ((std::abs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target (the usual game-engine SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when elasticity is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // The step reached or passed the target, so it lands exactly there and drops the speed instead
    // of swinging back.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

} // namespace

Object* ScrollRect::View() const {
    Object* v = viewport.Get();
    return v ? v : gameObject();
}

Vec2 ScrollRect::ContentPosition() const {
    Object* c = content.Get();
    return c ? Vec2{c->localPosition.x, c->localPosition.y} : Vec2{};
}

void ScrollRect::SetContentPosition(Vec2 p) {
    Object* c = content.Get();
    if (!c)
        return;
    // A disabled axis keeps its position, whatever p asks for on it.
    if (horizontal)
        c->localPosition.x = p.x;
    if (vertical)
        c->localPosition.y = p.y;
    // bounds_ describes the content where it was before the move, so it is measured again for
    // whoever reads it next.
    UpdateBounds();
}

Vec2 ScrollRect::ToParentDelta(Vec2 d) const {
    Object* c = content.Get();
    Object* parent = c ? c->Parent() : nullptr;
    if (!parent)
        return d;
    // Subtracting the image of the origin cancels the parent's translation, so only its scale and
    // rotation act on the distance.
    Affine2 inv = parent->WorldMatrix().Inverse();
    return inv.Apply(d) - inv.Apply({0, 0});
}

// On false, view_ and bounds_ keep their earlier values, so callers return before using them.
bool ScrollRect::UpdateBounds() {
    Object* c = content.Get();
    Object* v = View();
    if (!c || !v || !c->HasRect() || !v->HasRect())
        return false;
    Object* parent = c->Parent();
    Affine2 inv = parent ? parent->WorldMatrix().Inverse() : Affine2{};
    auto toParent = [&](const Rect& r) {
        // A parent with negative scale swaps the corners, hence the sorting into min and max.
        Vec2 a = inv.Apply({r.x, r.y}), b = inv.Apply({r.x + r.w, r.y + r.h});
        return Bounds{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    };
    view_ = toParent(v->WorldRect());
    bounds_ = toParent(c->WorldRect());
    // Content smaller than the view is treated as view-sized, placed by its pivot.
    Vec2 pivot = c->RectTransform().pivot;
    for (int axis = 0; axis < 2; ++axis) {
        float excess = At(view_.Size(), axis) - At(bounds_.Size(), axis);
        if (excess <= 0)
            continue;
        // Undoes the pivot's share of the excess. With a view of 0..100 and content of 60..100
        // whose pivot is 1, the excess is 60 and the centre 80 - 60 * 0.5 = 50, so the bounds
        // become 0..100 and the content counts as in place.
        float centre = (At(bounds_.min, axis) + At(bounds_.max, axis)) / 2 - excess * (At(pivot, axis) - 0.5f);
        float half = At(view_.Size(), axis) / 2;
        At(bounds_.min, axis) = centre - half;
        At(bounds_.max, axis) = centre + half;
    }
    return true;
}

// Works on the bounds of the last UpdateBounds, so delta is relative to the content's current
// position. With a view of 0..100 and content of 0..300, a delta of 20 on x leaves a gap of 20 at
// the left and gives -20. UpdateBounds makes the content at least view-sized, so a gap can open at
// one end of an axis but not at both.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted)
        return offset;
    Vec2 min = bounds_.min + delta, max = bounds_.max + delta;
    if (horizontal) {
        if (min.x > view_.min.x)
            offset.x = view_.min.x - min.x;
        else if (max.x < view_.max.x)
            offset.x = view_.max.x - max.x;
    }
    if (vertical) {
        if (max.y < view_.max.y)
            offset.y = view_.max.y - max.y;
        else if (min.y > view_.min.y)
            offset.y = view_.min.y - min.y;
    }
    return offset;
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    if (!IsActiveAndEnabled() || !UpdateBounds())
        return;
    // Set only after the bounds were measured; OnDrag ignores moves until then.
    dragging_ = true;
    velocity_ = {};
    pointerStart_ = e.position;
    contentStart_ = ContentPosition();
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!dragging_ || !IsActiveAndEnabled() || !UpdateBounds())
        return;
    // Measured from the start of the drag rather than from the last event, so the shortening by
    // the rubber band does not add up from one event to the next.
    Vec2 position = contentStart_ + ToParentDelta(e.position - pointerStart_);
    Vec2 offset = CalculateOffset(position - ContentPosition());
    // This puts the content exactly at the edge; for Elastic the lines below let part of the pull
    // show again. An offset of -100 in a view of 100 ends about 35.5 past the edge.
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0)
            position.x -= RubberDelta(offset.x, view_.Size().x);
        if (offset.y != 0)
            position.y -= RubberDelta(offset.y, view_.Size().y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEvent& e) {
    if (!IsActiveAndEnabled() || !UpdateBounds())
        return;
    // A step away from the reader shows what lies above: the content moves down.
    float step = -e.wheel * scrollSensitivity * kWheelStep;
    // The wheel drives one axis, and vertical wins when both are enabled.
    Vec2 delta = vertical ? Vec2{0, step} : Vec2{step, 0};
    Vec2 position = ContentPosition() + delta;
    // Elastic content may be moved past an edge here; Update then springs it back.
    if (movementType == MovementType::Clamped)
        position = position + CalculateOffset(position - ContentPosition());
    SetContentPosition(position);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    // Without this, the first speed sample after enabling again could span the whole time the
    // object was disabled.
    hasPrevious_ = false;
    velocity_ = {};
}

void ScrollRect::Update() {
    float dt = DeltaTime();
    // The speed sample below divides by dt, so a frame without elapsed time is skipped.
    if (dt <= 0 || !UpdateBounds())
        return;
    Vec2 offset = CalculateOffset({0, 0});
    // During a drag OnDrag owns the position, so the spring and the glide wait until it ends.
    // Content at rest within its bounds is not written to.
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        Vec2 position = ContentPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& speed = At(velocity_, axis);
            if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
                float p = At(position, axis);
                // The spring starts from the glide's speed and updates it in place, so running
                // past an edge turns smoothly into the pull back.
                At(position, axis) = SmoothDamp(p, p + At(offset, axis), speed, elasticity, dt);
                if (std::abs(speed) < 1)
                    speed = 0;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of the frame rate: at a rate of
                // 0.135, a speed of 1000 is about 367 after half a second, in one step or in many.
                // The clamp rules out a speed that grows.
                speed *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                // The decay alone never reaches zero, so a glide slower than one unit per second
                // is ended here.
                if (std::abs(speed) < 1)
                    speed = 0;
                At(position, axis) += speed * dt;
            } else {
                speed = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // bounds_ still belongs to the old position, so the planned move is passed as a
            // difference.
            Vec2 off = CalculateOffset(position - ContentPosition());
            position = position + off;
            // Gliding into an edge stops there.
            if (off.x != 0)
                velocity_.x = 0;
            if (off.y != 0)
                velocity_.y = 0;
        }
        SetContentPosition(position);
    }
    Vec2 now = ContentPosition();
    if (dragging_ && inertia && hasPrevious_) {
        Vec2 fresh = (now - previous_) * (1 / dt);
        // Blends the new sample in so that one uneven frame does not set the speed of the glide.
        // At dt 0.02 the share is 0.2: from rest, a sample of 500 gives 100. Frames of 0.1 seconds
        // or longer take the sample whole.
        float t = std::min(1.0f, dt * 10);
        velocity_ = {Lerp(velocity_.x, fresh.x, t), Lerp(velocity_.y, fresh.y, t)};
    }
    // Content moved by other code along a disabled axis would otherwise count as scroll speed.
    if (!horizontal)
        velocity_.x = 0;
    if (!vertical)
        velocity_.y = 0;
    previous_ = now;
    hasPrevious_ = true;
}

float ScrollRect::Normalized(int axis) {
    if (!UpdateBounds())
        return 0;
    float contentSize = At(bounds_.Size(), axis), viewSize = At(view_.Size(), axis);
    // There is nothing to scroll, and the division below would be by zero, so the answer is one
    // end or the other.
    if (contentSize <= viewSize)
        return At(view_.min, axis) > At(bounds_.min, axis) ? 1.0f : 0.0f;
    // With a view of 0..100 and content of -50..250 this is 50 / 200 = 0.25.
    return (At(view_.min, axis) - At(bounds_.min, axis)) / (contentSize - viewSize);
}

void ScrollRect::SetNormalized(float value, int axis) {
    Object* c = content.Get();
    if (!c || !UpdateBounds() || !std::isfinite(value))
        return;
    // With a view of 0..100, content of 0..300 and a value of 1, 200 units are hidden and the
    // content's lower edge is wanted at -200, which brings its upper edge to the view's at 100.
    // The value is not clamped, so 1.5 places the content past the edge.
    float hidden = At(bounds_.Size(), axis) - At(view_.Size(), axis);
    float wantedMin = At(view_.min, axis) - value * hidden;
    Vec2 position = ContentPosition();
    At(position, axis) += wantedMin - At(bounds_.min, axis);
    At(velocity_, axis) = 0;
    // Written directly rather than through SetContentPosition, which would ignore an axis that is
    // disabled for the reader.
    float& target = axis == 0 ? c->localPosition.x : c->localPosition.y;
    target = At(position, axis);
    UpdateBounds();
}

float ScrollRect::VerticalNormalizedPosition() { return Normalized(1); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalized(value, 1); }
float ScrollRect::HorizontalNormalizedPosition() { return Normalized(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalized(value, 0); }

void ScrollRect::ScrollToBottom() {
    // The layout must come before the position is set, because that is worked out from the
    // content's measured size.
    if (Object* c = content.Get())
        LayoutRebuilder::ForceRebuild(*c);
    SetVerticalNormalizedPosition(0);
    // SetNormalized stops its own axis only; this ends a horizontal glide as well.
    velocity_ = {};
}

void ScrollRect::ScrollToTop() {
    if (Object* c = content.Get())
        LayoutRebuilder::ForceRebuild(*c);
    SetVerticalNormalizedPosition(1);
    velocity_ = {};
}

// Only settings and operations are registered; the speed, the drag state and the measured bounds
// are not.
void ScrollRect::Describe(ClassInfo<ScrollRect>& c) {
    c.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType)
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .op("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition)
        .op("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition)
        .op("ScrollToBottom", &ScrollRect::ScrollToBottom)
        .op("ScrollToTop", &ScrollRect::ScrollToTop)
        .op("StopMovement", &ScrollRect::StopMovement);
}

} // namespace kap
