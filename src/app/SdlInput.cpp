/*
 * Translates SDL events into calls on InputState, with positions converted to canvas units.
 * SetGeometry has to be given the current letterbox and window size before positions come out
 * right. Mouse and finger share one pointer: finger_ and mouseHeld_ record which of them holds it,
 * and a press by the other is dropped until it is let go. Handle's result tells whether the kind
 * of event is input, so dropped events return true as well.
 */
#include "app/SdlInput.h"

#include "engine/scene/Input.h"

#include <algorithm>

namespace kap {

void SdlInput::SetGeometry(const Letterbox& letterbox, int windowWidth, int windowHeight) {
    letterbox_ = letterbox;
    // WindowToCanvas divides by these, so a size of zero is raised to 1.
    windowWidth_ = std::max(1, windowWidth);
    windowHeight_ = std::max(1, windowHeight);
}

Vec2 SdlInput::WindowToCanvas(float x, float y) const {
    // Window units first become output pixels: with a window 750 wide and an output 1500 wide, x =
    // 100 becomes 200.
    float px = x * letterbox_.outputWidth / static_cast<float>(windowWidth_);
    float py = y * letterbox_.outputHeight / static_cast<float>(windowHeight_);
    return letterbox_.OutputToCanvas({px, py});
}

const char* SdlInput::KeyName(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "Return";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_DELETE: return "Delete";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_HOME: return "Home";
    case SDLK_END: return "End";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_TAB: return "Tab";
    default: return nullptr;
    }
}

bool SdlInput::Handle(const SDL_Event& e, InputState& input) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_)
            return true;
        Vec2 p = WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            mouseHeld_ = true;
            input.PointerDown(p);
        } else if (mouseHeld_) {
            // A release counts only if its press was queued; a press dropped while a finger was
            // down leaves mouseHeld_ false.
            mouseHeld_ = false;
            input.PointerUp(p);
        }
        return true;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || finger_)
            return true;
        input.PointerMove(WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        return true;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            return true;
        float steps = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            steps = -steps;
        // A purely horizontal scroll has no vertical steps and queues nothing.
        if (steps != 0)
            input.Wheel(WindowToCanvas(static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)), steps);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Normalised to the window: 0..1 across and down.
        Vec2 p = letterbox_.OutputToCanvas({e.tfinger.x * letterbox_.outputWidth, e.tfinger.y * letterbox_.outputHeight});
        if (e.type == SDL_FINGERDOWN) {
            // The finger stays unrecorded, so its later motion and lift fail the id comparison
            // below and are dropped as well.
            if (finger_ || mouseHeld_)
                return true;
            finger_ = e.tfinger.fingerId;
            input.PointerDown(p);
        } else if (finger_ && *finger_ == e.tfinger.fingerId) {
            if (e.type == SDL_FINGERMOTION) {
                input.PointerMove(p);
            } else {
                // Frees the pointer for the next finger or mouse press.
                finger_.reset();
                input.PointerUp(p);
            }
        }
        return true;
    }
    case SDL_TEXTINPUT:
        input.Text(e.text.text);
        return true;
    case SDL_KEYDOWN:
        // Key repeats are queued like first presses, since the event's repeat field isn't
        // consulted.
        if (const char* name = KeyName(e.key.keysym.sym))
            input.Key(name);
        return true;
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
        return true;
    default:
        return false;
    }
}

} // namespace kap
