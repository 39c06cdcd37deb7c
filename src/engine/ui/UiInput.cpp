/*
 * Delivers queued input to the widgets under the pointer or in focus. Step empties the queue once
 * per input phase and Handle treats the events in order: HitTest finds the object under the point,
 * and FirstHandler climbs from there to the component that takes the press, drag or scroll. The
 * owners found on a press are kept as Refs until the release, because any callback may remove a
 * widget in between. ProbeTap uses the same lookup to predict a tap, while Tap skips the hit test
 * and calls the handler directly.
 */
#include "engine/ui/UiInput.h"

#include "engine/gfx/Camera.h"
#include "engine/scene/Canvas.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

#include <algorithm>
#include <cmath>

namespace kap {

UiInput::UiInput(Engine& engine) : engine_(engine) { engine.AddSystem(Phase::Input, this); }

// The constructor gave the engine a plain pointer to this object, so it has to be taken back here.
UiInput::~UiInput() { engine_.RemoveSystem(this); }

// The walk does not stop at a match: a later object overwrites an earlier one, so the last one
// visited wins. Inactive objects are left out, and the result is null when nothing matches.
Object* UiInput::HitTest(Vec2 p) const {
    Object* hit = nullptr;
    engine_.ForEachObject(
        [&](Object& o) {
            if (!o.HasRect())
                return true;
            for (auto& c : o.Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                // A graphic clipped away by a mask above it cannot be hit there.
                if (g && g->raycastTarget && g->Enabled() && o.WorldRect().Contains(p) &&
                    RectMask2D::IsPointVisible(o, p)) {
                    hit = &o;
                    break;
                }
            }
            return true;
        },
        IncludeInactive::No);
    return hit;
}

// Searches the object itself first, then its parents, and takes the first enabled component that
// pred accepts; a disabled handler lets the event pass on to the next one. *owner is written only
// on success, so callers set it to nullptr beforehand. A null from simply finds nothing.
template <class Pred>
PointerHandler* UiInput::FirstHandler(Object* from, Behaviour** owner, Pred pred) const {
    for (Object* o = from; o; o = o->Parent())
        for (auto& c : o->Components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && c->IsActiveAndEnabled() && pred(*h)) {
                *owner = c.get();
                return h;
            }
        }
    return nullptr;
}

// The root counts as within itself, and a null o is within nothing.
static bool IsWithin(const Object* o, const Object& root) {
    for (; o; o = o->Parent())
        if (o == &root)
            return true;
    return false;
}

// The canvas as the reader sees it (origin at the centre, y up).
static bool OnCanvas(Vec2 p) { return std::abs(p.x) <= Canvas::kWidth / 2 && std::abs(p.y) <= Canvas::Height() / 2; }

UiInput::TapProbe UiInput::ProbeTap(const Object& object) const {
    using Outcome = TapProbe::Outcome;
    // The outcome starts as OffScreen, so the early returns below report that without setting it.
    TapProbe probe;
    if (object.HasRect()) {
        Rect r = object.WorldRect();
        if (auto clip = RectMask2D::ClipRect(object)) {
            // The visible part is the overlap of both rectangles. With r from x 0 to 100 and a
            // clip from 60 to 160, x0 is 60 and x1 is 100, so the finger lands at x 80 instead of
            // 50.
            float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
            float x1 = std::min(r.x + r.w, clip->x + clip->w), y1 = std::min(r.y + r.h, clip->y + clip->h);
            if (x1 < x0 || y1 < y0)
                return probe;
            r = {x0, y0, x1 - x0, y1 - y0};
        }
        probe.point = {r.x + r.w / 2, r.y + r.h / 2};
        if (!OnCanvas(probe.point))
            return probe;
        Object* hit = HitTest(probe.point);
        if (!hit) {
            probe.outcome = Outcome::NothingThere;
            return probe;
        }
        auto takesPress = [](PointerHandler& h) { return h.TakesPress(); };
        Behaviour* hitOwner = nullptr;
        Behaviour* ownOwner = nullptr;
        FirstHandler(hit, &hitOwner, takesPress);
        FirstHandler(const_cast<Object*>(&object), &ownOwner, takesPress);
        // A hit on another object still counts when its press climbs to the same handler, as with
        // two pictures inside one button. The test of ownOwner keeps two missing handlers (both
        // null) from passing as the same one.
        if (IsWithin(hit, object) || (ownOwner && hitOwner == ownOwner)) {
            probe.outcome = Outcome::Reaches;
        } else {
            probe.outcome = Outcome::Covered;
            probe.covering = hit;
        }
        return probe;
    }

    // A world object: its position, or the middle of its first collider when the position lies
    // off its colliders (an offset shape).
    Vec3 world = object.WorldPosition();
    std::vector<Collider2D*> colliders;
    for (Collider2D* c : object.GetComponentsInChildren<Collider2D>())
        if (c->IsActiveAndEnabled() && c->WorldShape())
            colliders.push_back(c);
    // none_of is true for an empty list, so the emptiness test has to come first or front() would
    // be called on nothing.
    if (!colliders.empty() &&
        std::none_of(colliders.begin(), colliders.end(), [&](Collider2D* c) { return c->OverlapPoint({world.x, world.y}); })) {
        Rect b = colliders.front()->WorldShape()->Bounds();
        world.x = b.x + b.w / 2;
        world.y = b.y + b.h / 2;
    }
    if (Camera* camera = Camera::Main(engine_)) {
        Vec3 screen = camera->WorldToScreenPoint(world);
        if (screen.z < 0)
            return probe;
        probe.point = Camera::ScreenToCanvasPoint({screen.x, screen.y});
    } else {
        // Without a main camera the world coordinates serve directly as canvas units.
        probe.point = {world.x, world.y};
    }
    if (!OnCanvas(probe.point))
        return probe;
    // A world object has no graphic of its own to be hit, so whatever raycast target lies here is
    // in front of it.
    if (Object* hit = HitTest(probe.point)) {
        probe.outcome = Outcome::Covered;
        probe.covering = hit;
        return probe;
    }
    if (!colliders.empty()) {
        // This query takes the world point, unlike the hit test above, which takes the canvas
        // point.
        Collider2D* top = OverlapPoint(engine_, {world.x, world.y});
        if (top && !IsWithin(&top->GetObject(), object)) {
            probe.outcome = Outcome::Covered;
            probe.covering = &top->GetObject();
            return probe;
        }
    }
    probe.outcome = Outcome::Reaches;
    return probe;
}

static PointerHandler* AsHandler(Behaviour* b) { return b ? dynamic_cast<PointerHandler*>(b) : nullptr; }

// The pressed and released flags and the wheel describe one step only and are reset before the
// events set them again; pointer and pointerHeld carry over. The queue is moved out first, so an
// event queued by a handler waits for the next step instead of changing the list being walked.
void UiInput::Step(Engine& engine, Phase) {
    auto& in = engine.input;
    in.pointerPressed = false;
    in.pointerReleased = false;
    in.wheel = 0;
    auto queue = std::move(in.queue);
    in.queue.clear();
    for (auto& e : queue)
        Handle(e);
}

void UiInput::Handle(const InputEvent& e) {
    auto& in = engine_.input;
    PointerEvent pe;
    pe.position = e.position;
    pe.pressPosition = pressPosition_;
    pe.delta = e.position - lastPosition_;
    switch (e.kind) {
    case InputEvent::Kind::PointerDown: {
        in.pointer = e.position;
        in.pointerHeld = true;
        in.pointerPressed = true;
        held_ = true;
        dragging_ = false;
        pressPosition_ = lastPosition_ = e.position;
        // pe was filled before pressPosition_ and lastPosition_ changed, so both values are set
        // again for the new press.
        pe.pressPosition = e.position;
        pe.delta = {};
        Object* hit = HitTest(e.position);
        pressObject_ = Ref<Object>(hit);
        Behaviour* owner = nullptr;
        PointerHandler* press = FirstHandler(hit, &owner, [](PointerHandler& h) { return h.TakesPress(); });
        pressOwner_ = Ref<Behaviour>(press ? owner : nullptr);
        Behaviour* dragOwner = nullptr;
        // The drag handler is looked up separately from the press handler, so a button inside a
        // scrolling list can take the press while the list stands by for a drag.
        FirstHandler(hit, &dragOwner, [](PointerHandler& h) { return h.TakesDrag(); });
        dragOwner_ = Ref<Behaviour>(dragOwner);
        // A press elsewhere takes the focus away from a typing field; its own parts (a send
        // button inside it) are not elsewhere.
        if (focused_ && focused_.Get() != owner && !IsWithin(hit, focused_->GetObject()))
            Focus(nullptr);
        // The old focus is dropped before the press is delivered, so a field that takes the focus
        // in OnPointerDown keeps it.
        if (press)
            press->OnPointerDown(pe);
        break;
    }
    case InputEvent::Kind::PointerMove: {
        in.pointer = e.position;
        if (held_) {
            Vec2 d = e.position - pressPosition_;
            // The distance is measured from the press, not from the last move. With a threshold of
            // 12, a move by (9, 8) is about 12.04 and starts a drag, while (12, 0) does not.
            // Without a drag owner the press stays a press however far it moves.
            if (!dragging_ && dragOwner_ && std::hypot(d.x, d.y) > dragThreshold) {
                dragging_ = true;
                // A press owner that is not the drag owner gets its OnPointerUp now, without a
                // click, and is then forgotten. A widget that is both keeps the press until the
                // release.
                if (auto* p = AsHandler(pressOwner_.Get()); p && pressOwner_.Get() != dragOwner_.Get())
                    p->OnPointerUp(pe);
                if (pressOwner_.Get() != dragOwner_.Get())
                    pressOwner_ = nullptr;
                if (auto* dh = AsHandler(dragOwner_.Get()))
                    dh->OnBeginDrag(pe);
            }
            // The move that starts the drag also counts as its first step, so OnDrag follows
            // OnBeginDrag at once.
            if (dragging_)
                if (auto* dh = AsHandler(dragOwner_.Get()))
                    dh->OnDrag(pe);
        }
        lastPosition_ = e.position;
        break;
    }
    case InputEvent::Kind::PointerUp: {
        in.pointer = e.position;
        in.pointerHeld = false;
        in.pointerReleased = true;
        // A release without a press before it only updates the input state.
        if (!held_)
            break;
        held_ = false;
        if (dragging_)
            if (auto* dh = AsHandler(dragOwner_.Get()))
                dh->OnEndDrag(pe);
        if (auto* p = AsHandler(pressOwner_.Get())) {
            p->OnPointerUp(pe);
            Object* hit = HitTest(e.position);
            // The owner is read again because OnPointerUp may have removed it. pressed is then
            // null, no object on the way up equals it, and there is no click.
            Object* pressed = pressOwner_ ? &pressOwner_->GetObject() : nullptr;
            bool over = false;
            for (Object* o = hit; o; o = o->Parent())
                over = over || o == pressed;
            // A click needs a release over the pressed widget or something inside it, and no drag
            // in between.
            if (!dragging_ && over)
                if (auto* again = AsHandler(pressOwner_.Get()))
                    again->OnPointerClick(pe);
        }
        pressOwner_ = nullptr;
        dragOwner_ = nullptr;
        dragging_ = false;
        lastPosition_ = e.position;
        break;
    }
    case InputEvent::Kind::Wheel: {
        // Several wheel events in one step add up here, while each handler call gets only its own
        // amount.
        in.wheel += e.wheel;
        pe.wheel = e.wheel;
        Behaviour* owner = nullptr;
        if (auto* h = FirstHandler(HitTest(e.position), &owner, [](PointerHandler& h) { return h.TakesScroll(); }))
            h->OnScroll(pe);
        break;
    }
    case InputEvent::Kind::Text:
        // Text is dropped when nothing has the focus or the focused behaviour takes no keyboard
        // input.
        if (auto* k = dynamic_cast<KeyboardHandler*>(focused_.Get()))
            k->OnTextInput(e.text);
        break;
    case InputEvent::Kind::Key:
        if (auto* k = dynamic_cast<KeyboardHandler*>(focused_.Get()))
            k->OnKey(e.text);
        break;
    }
}

// Looks for the handler from the object upwards, without asking what covers or clips it. The press
// state kept for real pointer events stays untouched, but the focus moves away just as it does for
// a real press.
void UiInput::Tap(Object& object) {
    Vec2 p = object.HasRect() ? Vec2{object.WorldRect().x + object.WorldRect().w / 2,
                                     object.WorldRect().y + object.WorldRect().h / 2}
                              : Vec2{object.WorldPosition().x, object.WorldPosition().y};
    PointerEvent pe{p, p, {}, 0};
    engine_.input.pointer = p;
    Behaviour* owner = nullptr;
    PointerHandler* h = FirstHandler(&object, &owner, [](PointerHandler& h) { return h.TakesPress(); });
    if (focused_ && focused_.Get() != owner && !IsWithin(&object, focused_->GetObject()))
        Focus(nullptr);
    if (!h)
        return;
    // Each callback may remove the handler, so the Ref is tested before h is used again.
    Ref<Behaviour> keep(owner);
    h->OnPointerDown(pe);
    if (keep)
        h->OnPointerUp(pe);
    if (keep)
        h->OnPointerClick(pe);
}

// Asking for the current focus again does nothing, so OnFocus is not repeated. focused_ is emptied
// before OnFocusLost runs, so a nested Focus(nullptr) from there returns at once instead of
// reporting the loss twice.
void UiInput::Focus(Behaviour* handler) {
    if (focused_.Get() == handler)
        return;
    if (auto* old = dynamic_cast<KeyboardHandler*>(focused_.Get())) {
        focused_ = nullptr;
        old->OnFocusLost();
    }
    focused_ = Ref<Behaviour>(handler);
    if (auto* k = dynamic_cast<KeyboardHandler*>(handler))
        k->OnFocus();
}

} // namespace kap
