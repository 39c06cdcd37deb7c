/*
 * Finds objects on the screen and taps them through pointer input instead of calling their
 * buttons. ProbeTap supplies both the verdict that a tap arrives and the point to press, and the
 * driver's steps let the engine see the result.
 */
#include "authoring/Taps.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiInput.h"

#include <cmath>

namespace kap::authoring {

bool ReadyToTap(Engine& engine, Object* o) {
    if (!o || !o->ActiveInHierarchy())
        return false;
    // An object without a Button passes this test and is judged by the probe alone.
    if (auto* b = o->GetComponent<Button>(); b && !(b->interactable && b->IsActiveAndEnabled()))
        return false;
    return engine.Get<UiInput>().ProbeTap(*o).outcome == UiInput::TapProbe::Outcome::Reaches;
}

Object* ActiveChildNamed(Object* parent, const std::string& name) {
    if (!parent || !parent->ActiveInHierarchy())
        return nullptr;
    // The parent itself is not compared, and an inactive child hides everything below it.
    Object* found = nullptr;
    std::function<void(Object&)> walk = [&](Object& o) {
        for (auto& child : o.Children()) {
            if (found || !child->ActiveInHierarchy())
                continue;
            if (child->name == name)
                found = child.get();
            else
                walk(*child);
        }
    };
    walk(*parent);
    return found;
}

bool TapAsAReader(Engine& engine, HeadlessDriver& driver, Object* o, std::string* why) {
    if (!o) {
        if (why)
            *why = "nothing to tap";
        return false;
    }
    UiInput::TapProbe probe = engine.Get<UiInput>().ProbeTap(*o);
    if (probe.outcome != UiInput::TapProbe::Outcome::Reaches) {
        if (why)
            *why = "\"" + o->name + "\" cannot be tapped" +
                   (probe.covering ? " (covered by " + probe.covering->name + ")" : std::string());
        return false;
    }
    // Press and release each need their own frame.
    engine.input.PointerDown(probe.point);
    driver.Step();
    engine.input.PointerUp(probe.point);
    driver.Step();
    return true;
}

bool StepUntil(HeadlessDriver& driver, double frameSeconds, const std::function<bool()>& ok, double seconds) {
    // Rounded up: 1 s in frames of 0.3 s gives 4 steps and 5 checks. Zero seconds still checks
    // once, without stepping.
    const int frames = static_cast<int>(std::ceil(seconds / frameSeconds));
    for (int i = 0; i <= frames; ++i) {
        if (ok())
            return true;
        if (i < frames)
            driver.Step();
    }
    return false;
}

} // namespace kap::authoring
