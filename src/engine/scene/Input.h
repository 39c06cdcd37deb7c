#pragma once
// The pointer and keyboard as the game sees them. The front end (window or headless driver)
// queues what the reader did; the input phase of the next frame turns it into state.

#include "engine/scene/Math.h"

#include <string>
#include <vector>

namespace kap {

struct InputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, Wheel, Text, Key };
    Kind kind = Kind::PointerMove;
    Vec2 position;     // canvas coordinates (origin at the centre, y up)
    float wheel = 0;   // wheel steps, positive away from the reader
    std::string text;  // typed UTF-8 text, or the key name ("Return", "Backspace", "Left", ...)
};

struct InputState {
    std::vector<InputEvent> queue;  // filled by the front end, emptied by the input phase

    // State of the current frame.
    Vec2 pointer;
    bool pointerHeld = false;
    bool pointerPressed = false;   // went down this frame
    bool pointerReleased = false;  // went up this frame
    float wheel = 0;

    void PointerDown(Vec2 p) { queue.push_back({InputEvent::Kind::PointerDown, p, 0, {}}); }
    void PointerMove(Vec2 p) { queue.push_back({InputEvent::Kind::PointerMove, p, 0, {}}); }
    void PointerUp(Vec2 p) { queue.push_back({InputEvent::Kind::PointerUp, p, 0, {}}); }
    void Wheel(Vec2 p, float steps) { queue.push_back({InputEvent::Kind::Wheel, p, steps, {}}); }
    void Text(std::string utf8) { queue.push_back({InputEvent::Kind::Text, pointer, 0, std::move(utf8)}); }
    void Key(std::string name) { queue.push_back({InputEvent::Kind::Key, pointer, 0, std::move(name)}); }
};

} // namespace kap
