#pragma once
// Turns the queued pointer and keyboard events into widget calls: hit-tests the rectangles of
// raycast-target graphics (the last drawn on top), then walks up from the hit object to the
// first handler of each kind. A press that turns into a drag goes to the drag handler (a
// scrolling list) and is no longer a click.

#include "engine/scene/Engine.h"
#include "engine/ui/PointerHandler.h"

namespace kap {

class UiInput : public EngineExtension, public FrameSystem {
public:
    explicit UiInput(Engine& engine);
    ~UiInput() override;

    void Step(Engine& engine, Phase phase) override;

    // The topmost raycast target under a canvas point.
    Object* HitTest(Vec2 canvasPoint) const;
    // A press and release on this object (the headless driver's tap), whatever covers it.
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
