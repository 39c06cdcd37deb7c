/*
 * Takes a button off the screen, at once by moving it or after a 3-second wait by deactivating it.
 */
#include "tree/GrowUpButton.h"

#include "engine/anim/Animation.h"
#include "engine/scene/Object.h"

namespace kap {

// The sequence is started by name, so "DoIt" must match the op in Describe.
void GrowUpButton::ShutDown() { StartSequence("DoIt"); }

void GrowUpButton::MoveMe() { GetObject().localPosition = {0, 2000, 0}; }

Sequence GrowUpButton::DoIt() {
    co_await Wait(3);
    if (Animation* a = MyShutDownAnimator.Get())
        a->SetEnabled(false);
    GetObject().SetActive(false);
}

void GrowUpButton::Describe(ClassInfo<GrowUpButton>& c) {
    c.field("MyShutDownAnimator", &GrowUpButton::MyShutDownAnimator)
        .op("ShutDown", &GrowUpButton::ShutDown)
        .op("MoveMe", &GrowUpButton::MoveMe)
        .op("DoIt", &GrowUpButton::DoIt);
}

} // namespace kap
