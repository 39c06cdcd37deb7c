#pragma once
// A slider: a value between minValue and maxValue that the reader sets by pressing or dragging
// along the slider. The fill rectangle's anchors (or its image's fill amount, for a Filled image)
// and the handle's anchors follow the normalised value.
//
// The value is read from the pointer along the handle's parent rectangle (the area the handle
// slides in); without a handle along the fill's parent, else along the slider's own rectangle.
// A press on the handle keeps the distance to the handle's centre, so grabbing it does not jump.
//
// onValueChanged runs with the new value: a call with no "arg" of its own gets the value (a float)
// when its operation takes one, and runs without an argument otherwise (see ValueCalls.h).

#include "engine/reflect/Call.h"
#include "engine/ui/PointerHandler.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <functional>
#include <vector>

namespace kap {

class Slider : public Behaviour, public PointerHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    Ref<Object> fillRect;
    Ref<Object> handleRect;
    std::vector<Call> onValueChanged;

    // Code listeners, called after the content calls; kept out of copies.
    std::vector<std::function<void(float)>> listeners;

    Slider() = default;
    Slider(const Slider& o)
        : Behaviour(o), PointerHandler(), minValue(o.minValue), maxValue(o.maxValue), value(o.value),
          wholeNumbers(o.wholeNumbers), interactable(o.interactable), direction(o.direction), fillRect(o.fillRect),
          handleRect(o.handleRect), onValueChanged(o.onValueChanged) {}

    void AddListener(std::function<void(float)> fn) { listeners.push_back(std::move(fn)); }
    void RemoveAllListeners() { listeners.clear(); }

    // Clamps (and rounds, with wholeNumbers) the value; notifies when it changed.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    float GetValue() const { return value; }
    // 0 at minValue, 1 at maxValue (0 when the range is empty).
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);
    void SetInteractable(bool on) { interactable = on; }

    bool TakesPress() const override { return true; }
    bool TakesDrag() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override { OnDrag(e); }
    void OnDrag(const PointerEvent& e) override;

    void OnEnable() override;
    // Content and code may write `value` directly; the visuals follow it here.
    void Update() override;

    static void Describe(ClassInfo<Slider>& c);

private:
    void Set(float newValue, bool notify);
    float Clamped(float v) const;
    void UpdateVisuals();
    void ValueFromPointer(Vec2 canvasPoint);
    int Axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

    Vec2 grabOffset_;
    float shownValue_ = -1e30f;
};

} // namespace kap
