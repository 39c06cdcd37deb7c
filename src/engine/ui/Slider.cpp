/*
 * Keeps a number within a range and mirrors it in the anchors or fill amount of other objects. A
 * pointer position becomes a share of the sliding area, then a value, and ends in Set, which
 * clamps, redraws and notifies. Values written straight to the field are picked up by Update,
 * which redraws without notifying.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/ValueCalls.h"

#include <algorithm>
#include <cmath>

namespace kap {

float Slider::Clamped(float v) const {
    // The range may be given backwards, while std::clamp needs its bounds in order.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v))
        v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers)
        v = std::round(v);
    return v;
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero. A backwards range works below: from 10 to 0, the value
    // 2.5 gives -7.5 / -10 = 0.75.
    if (minValue == maxValue)
        return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// Goes through Set, so it notifies, and whole numbers snap: 0.26 of 0..10 is 2.6 and becomes 3.
void Slider::SetNormalizedValue(float normalized) { SetValue(Lerp(minValue, maxValue, std::clamp(normalized, 0.0f, 1.0f))); }

void Slider::SetValue(float newValue) { Set(newValue, true); }

void Slider::SetValueWithoutNotify(float newValue) { Set(newValue, false); }

void Slider::Set(float newValue, bool notify) {
    float v = Clamped(newValue);
    bool changed = v != value;
    // Stored and drawn before the calls run, so a listener that reads the slider finds the new
    // value.
    value = v;
    UpdateVisuals();
    if (!changed || !notify)
        return;
    // A call may destroy the slider or change its listeners. The copy keeps the loop valid, and
    // self is tested before each listener.
    Ref<Slider> self(this);
    auto code = listeners;
    RunCallsWithValue(onValueChanged, Arg(v));
    for (auto& fn : code)
        if (self)
            fn(v);
}

void Slider::UpdateVisuals() {
    // Remembers what is drawn, so Update can tell when value was written from outside.
    shownValue_ = value;
    float n = NormalizedValue();
    int axis = Axis();
    auto setAxis = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (Object* fill = fillRect.Get()) {
        Image* image = fill->GetComponent<Image>();
        if (image && image->type == Image::Type::Filled) {
            image->fillAmount = n;
        } else {
            RectData& r = fill->RectTransform();
            // A reversed fill grows from the far end: at 0.25 its anchors run from 0.75 to 1. The
            // anchors of the other axis stay as they were set.
            if (Reversed()) {
                setAxis(r.anchorMin, 1 - n);
                setAxis(r.anchorMax, 1);
            } else {
                setAxis(r.anchorMin, 0);
                setAxis(r.anchorMax, n);
            }
        }
    }
    if (Object* handle = handleRect.Get()) {
        RectData& r = handle->RectTransform();
        float at = Reversed() ? 1 - n : n;
        setAxis(r.anchorMin, at);
        setAxis(r.anchorMax, at);
    }
}

void Slider::OnEnable() {
    // The fields may hold a value outside the range; it is corrected here without notifying.
    value = Clamped(value);
    UpdateVisuals();
}

void Slider::Update() {
    if (value != shownValue_) {
        value = Clamped(value);
        UpdateVisuals();
    }
}

static Vec2 Centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

void Slider::OnPointerDown(const PointerEvent& e) {
    // Cleared first, so a press beside the handle does not inherit the offset of an earlier grab.
    grabOffset_ = {};
    if (!interactable || !IsActiveAndEnabled())
        return;
    if (Object* handle = handleRect.Get(); handle && handle->ActiveInHierarchy() && handle->WorldRect().Contains(e.position)) {
        // With the handle's centre at 100, a press at 104 stores 4, and a drag to 154 then reads
        // as 150.
        grabOffset_ = e.position - Centre(handle->WorldRect());
        return;
    }
    ValueFromPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (!interactable || !IsActiveAndEnabled())
        return;
    ValueFromPointer(e.position - grabOffset_);
}

void Slider::ValueFromPointer(Vec2 p) {
    Object* area = &GetObject();
    if (Object* handle = handleRect.Get(); handle && handle->Parent() && handle->Parent()->HasRect())
        area = handle->Parent();
    else if (Object* fill = fillRect.Get(); fill && fill->Parent() && fill->Parent()->HasRect())
        area = fill->Parent();
    Rect r = area->WorldRect();
    float extent = Axis() == 0 ? r.w : r.h;
    // An area without length gives no position, so the value stays.
    if (extent <= 0)
        return;
    // In an area that starts at 50 and is 200 wide, a pointer at 100 gives 0.25, or 0.75 when
    // reversed.
    float n = std::clamp(((Axis() == 0 ? p.x - r.x : p.y - r.y)) / extent, 0.0f, 1.0f);
    SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::Describe(ClassInfo<Slider>& c) {
    c.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("interactable", &Slider::interactable)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("SetValue", &Slider::SetValue)
        .op("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
        .op("SetNormalizedValue", &Slider::SetNormalizedValue)
        .op("SetInteractable", &Slider::SetInteractable);
}

} // namespace kap
