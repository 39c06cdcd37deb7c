#include "engine/ui/UiInput.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

#include <cmath>

namespace kap {

UiInput::UiInput(Engine& engine) : engine_(engine) { engine.AddSystem(Phase::Input, this); }

UiInput::~UiInput() { engine_.RemoveSystem(this); }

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

static PointerHandler* AsHandler(Behaviour* b) { return b ? dynamic_cast<PointerHandler*>(b) : nullptr; }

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
        pe.pressPosition = e.position;
        pe.delta = {};
        Object* hit = HitTest(e.position);
        pressObject_ = Ref<Object>(hit);
        Behaviour* owner = nullptr;
        PointerHandler* press = FirstHandler(hit, &owner, [](PointerHandler& h) { return h.TakesPress(); });
        pressOwner_ = Ref<Behaviour>(press ? owner : nullptr);
        Behaviour* dragOwner = nullptr;
        FirstHandler(hit, &dragOwner, [](PointerHandler& h) { return h.TakesDrag(); });
        dragOwner_ = Ref<Behaviour>(dragOwner);
        // A press elsewhere takes the focus away from a typing field.
        if (focused_ && focused_.Get() != owner)
            Focus(nullptr);
        if (press)
            press->OnPointerDown(pe);
        break;
    }
    case InputEvent::Kind::PointerMove: {
        in.pointer = e.position;
        if (held_) {
            Vec2 d = e.position - pressPosition_;
            if (!dragging_ && dragOwner_ && std::hypot(d.x, d.y) > dragThreshold) {
                dragging_ = true;
                if (auto* p = AsHandler(pressOwner_.Get()); p && pressOwner_.Get() != dragOwner_.Get())
                    p->OnPointerUp(pe);
                if (pressOwner_.Get() != dragOwner_.Get())
                    pressOwner_ = nullptr;
                if (auto* dh = AsHandler(dragOwner_.Get()))
                    dh->OnBeginDrag(pe);
            }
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
        if (!held_)
            break;
        held_ = false;
        if (dragging_)
            if (auto* dh = AsHandler(dragOwner_.Get()))
                dh->OnEndDrag(pe);
        if (auto* p = AsHandler(pressOwner_.Get())) {
            p->OnPointerUp(pe);
            Object* hit = HitTest(e.position);
            Object* pressed = pressOwner_ ? &pressOwner_->GetObject() : nullptr;
            bool over = false;
            for (Object* o = hit; o; o = o->Parent())
                over = over || o == pressed;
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
        in.wheel += e.wheel;
        pe.wheel = e.wheel;
        Behaviour* owner = nullptr;
        if (auto* h = FirstHandler(HitTest(e.position), &owner, [](PointerHandler& h) { return h.TakesScroll(); }))
            h->OnScroll(pe);
        break;
    }
    case InputEvent::Kind::Text:
        if (auto* k = dynamic_cast<KeyboardHandler*>(focused_.Get()))
            k->OnTextInput(e.text);
        break;
    case InputEvent::Kind::Key:
        if (auto* k = dynamic_cast<KeyboardHandler*>(focused_.Get()))
            k->OnKey(e.text);
        break;
    }
}

void UiInput::Tap(Object& object) {
    Vec2 p = object.HasRect() ? Vec2{object.WorldRect().x + object.WorldRect().w / 2,
                                     object.WorldRect().y + object.WorldRect().h / 2}
                              : Vec2{object.WorldPosition().x, object.WorldPosition().y};
    PointerEvent pe{p, p, {}, 0};
    engine_.input.pointer = p;
    Behaviour* owner = nullptr;
    PointerHandler* h = FirstHandler(&object, &owner, [](PointerHandler& h) { return h.TakesPress(); });
    if (focused_ && focused_.Get() != owner)
        Focus(nullptr);
    if (!h)
        return;
    Ref<Behaviour> keep(owner);
    h->OnPointerDown(pe);
    if (keep)
        h->OnPointerUp(pe);
    if (keep)
        h->OnPointerClick(pe);
}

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
