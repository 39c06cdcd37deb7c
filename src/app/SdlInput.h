#pragma once
// Turns SDL's mouse, touch, wheel and keyboard events into the engine's input queue, with
// window positions carried through the letterbox into canvas units.
//
// Touch and mouse both drive the one pointer. SDL also makes mouse events out of touches
// (which == SDL_TOUCH_MOUSEID); those are dropped so a tap is not seen twice. Only the first
// finger down steers the pointer until it lifts.

#include "app/Letterbox.h"

#include <SDL.h>

#include <optional>

namespace kap {

struct InputState;

class SdlInput {
public:
    // The canvas placement in output pixels, and the window size in SDL's window coordinates
    // (smaller than the output on high-density screens).
    void SetGeometry(const Letterbox& letterbox, int windowWidth, int windowHeight);

    // Queues what the event means for the game; false for events that are not input.
    bool Handle(const SDL_Event& event, InputState& input);

    // The engine's name of a key ("Return", "Backspace", ...), or null for keys the game ignores.
    static const char* KeyName(SDL_Keycode key);

    // Window coordinates to canvas units.
    Vec2 WindowToCanvas(float x, float y) const;

private:
    Letterbox letterbox_;
    int windowWidth_ = 750, windowHeight_ = 1334;
    std::optional<SDL_FingerID> finger_;
    bool mouseHeld_ = false;
};

} // namespace kap
