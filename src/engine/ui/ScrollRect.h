#pragma once
// A scrolling view: the content rectangle moves inside the viewport by drag and by wheel, within
// its bounds (elastic: it may be pulled past an edge and springs back; clamped: never past an
// edge; unrestricted: anywhere), and keeps gliding after a drag with inertia. The scroll rect takes
// drags and wheel steps, never presses, so a button inside the content still clicks on a tap;
// a press that moves beyond the input's drag threshold becomes a scroll instead of a click.
//
// Bounds are computed in the content's parent space. Content smaller than the viewport counts as
// viewport-sized, aligned by its pivot: a column with its pivot at the top stays at the top.
// One wheel step moves the content by scrollSensitivity x kWheelStep canvas units. By default
// it scrolls vertically only, as the story column does.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/PointerHandler.h"

namespace kap {

class ScrollRect : public Behaviour, public PointerHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    static constexpr float kWheelStep = 40;

    Ref<Object> content;
    // Null: the scroll rect's own object.
    Ref<Object> viewport;
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the spring back from past an edge takes, roughly.
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the speed left after one second of gliding.
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o)
        : Behaviour(o), PointerHandler(), content(o.content), viewport(o.viewport), horizontal(o.horizontal),
          vertical(o.vertical), movementType(o.movementType), elasticity(o.elasticity), inertia(o.inertia),
          decelerationRate(o.decelerationRate), scrollSensitivity(o.scrollSensitivity) {}

    // 0 at the bottom (the content's lower edge at the viewport's), 1 at the top.
    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value);
    // 0 at the left, 1 at the right.
    float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value);
    // Lays the content out first, so a child added this frame is included.
    void ScrollToBottom();
    void ScrollToTop();
    void StopMovement() { velocity_ = {}; }
    Vec2 Velocity() const { return velocity_; }
    bool IsDragging() const { return dragging_; }

    bool TakesDrag() const override { return true; }
    bool TakesScroll() const override { return true; }
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;

    void OnDisable() override;
    void Update() override;

    static void Describe(ClassInfo<ScrollRect>& c);

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 Size() const { return max - min; }
    };
    Object* View() const;
    // The viewport's and the content's bounds in the content's parent space.
    bool UpdateBounds();
    // How far the content must move to be back within bounds after moving it by delta.
    Vec2 CalculateOffset(Vec2 delta) const;
    Vec2 ContentPosition() const;
    void SetContentPosition(Vec2 p);
    Vec2 ToParentDelta(Vec2 canvasDelta) const;
    void SetNormalized(float value, int axis);
    float Normalized(int axis);

    Bounds view_, bounds_;
    Vec2 velocity_;
    Vec2 pointerStart_, contentStart_, previous_;
    bool dragging_ = false;
    bool hasPrevious_ = false;
};

} // namespace kap
