#pragma once
// Turns the queued pointer and keyboard events into widget calls: hit-tests the rectangles of
// raycast-target graphics (the last drawn on top), then walks up from the hit object to the
// first handler of each kind. A press that turns into a drag goes to the drag handler (a
// scrolling list) and is no longer a click.

#include "engine/scene/Engine.h"
#include "engine/ui/PointerHandler.h"

#include <optional>

namespace kap {

class UiInput : public EngineExtension, public FrameSystem {
public:
    explicit UiInput(Engine& engine);
    ~UiInput() override;

    void Step(Engine& engine, Phase phase) override;

    // The topmost raycast target under a canvas point.
    Object* HitTest(Vec2 canvasPoint) const;

    // What a reader's finger meets when it taps an object where the object is seen.
    struct TapProbe {
        enum class Outcome { Reaches, Covered, NothingThere, OffScreen };
        Outcome outcome = Outcome::OffScreen;
        // Where the finger lands, in canvas units (set unless the object is off the screen).
        Vec2 point;
        // The object above that takes the press instead (Covered only).
        Object* covering = nullptr;
    };
    // The finger lands on the centre of the part of the object's rectangle that masks leave
    // visible; on a world object (no rectangle) at its position as the main camera shows it.
    // A user-interface object is reached when the hit test there finds it, one of its children
    // or an object whose press goes to the same handler; a world object when no raycast target
    // lies over the point and, if it has 2D colliders, its own is the topmost there.
    TapProbe ProbeTap(const Object& object) const;
    // A press and release on this object, whatever covers it (the play files' "tap!").
    void Tap(Object& object);

    void Focus(Behaviour* keyboardHandler);
    Behaviour* Focused() const { return focused_.Get(); }

    // Movement beyond this many canvas units makes a press a drag.
    float dragThreshold = 12;

private:
    void Handle(const InputEvent& e);
    template <class Pred> PointerHandler* FirstHandler(Object* from, Behaviour** owner, Pred pred) const;

    Engine& engine_;
    Ref<Behaviour> pressOwner_, dragOwner_;
    Ref<Object> pressObject_;
    Ref<Behaviour> focused_;
    Vec2 pressPosition_, lastPosition_;
    bool held_ = false, dragging_ = false;
};

} // namespace kap
