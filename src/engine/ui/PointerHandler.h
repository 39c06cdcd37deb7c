#pragma once
// Components that take the pointer or the keyboard implement these next to Behaviour.

#include "engine/scene/Math.h"

#include <string>

namespace kap {

struct PointerEvent {
    Vec2 position;       // canvas coordinates
    Vec2 pressPosition;  // where the press began
    Vec2 delta;          // movement since the last event
    float wheel = 0;
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // Which events the handler takes; the input walks from the hit object up its parents to the
    // first handler that takes each kind.
    virtual bool TakesPress() const { return false; }
    virtual bool TakesDrag() const { return false; }
    virtual bool TakesScroll() const { return false; }

    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    // Released over the pressed object without a drag in between.
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnScroll(const PointerEvent&) {}
};

// The focused component (an input field) receives typed text and keys.
class KeyboardHandler {
public:
    virtual ~KeyboardHandler() = default;
    virtual void OnFocus() {}
    virtual void OnFocusLost() {}
    virtual void OnTextInput(const std::string& /*utf8*/) {}
    virtual void OnKey(const std::string& /*name*/) {}
};

} // namespace kap
