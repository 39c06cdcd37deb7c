/*
 * Drops a rain of fertiliser and, separately, passes its landing on to the tree's clock.
 * MacheDuenger copies the template under this object and starts ButtonZurueck, which frees the
 * button after its own wait, whether or not the rain has landed. VerwendeDuenger is called by the
 * last piece, in DuengerWeg::Landen.
 */
#include "tree/CreateDuenger.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "tree/MammutTimer.h"

namespace kap {

void CreateDuenger::MacheDuenger() {
    if (Object* templ = myDuenger.Get()) {
        if (Object* rain = GetEngine().Instantiate(*templ, &GetObject())) {
            rain->localEulerAngles = {0, 0, 0};
            rain->localScale = {1, 1, 1};
            rain->localPosition = {0, 0, 0};
            rain->SetActive(true);
        }
    } else {
        LogError("tree game: \"" + GetObject().Path() + "\" has no rain template (myDuenger)");
    }
    // Started even when no rain was made, so the button does not stay off.
    StartSequence(ButtonZurueck());
}

Sequence CreateDuenger::ButtonZurueck() {
    co_await Wait(2);
    if (Button* b = myDuengerButton.Get())
        b->SetInteractable(true);
}

void CreateDuenger::VerwendeDuenger() {
    Object* clock = Phase.Get();
    MammutTimer* timer = clock ? clock->GetComponent<MammutTimer>() : nullptr;
    if (!timer) {
        LogError("tree game: \"" + GetObject().Path() + "\" has no tree clock (Phase) to fertilise");
        return;
    }
    // Has no effect while an earlier boost is still waiting.
    timer->myDebug();
}

void CreateDuenger::Describe(ClassInfo<CreateDuenger>& c) {
    c.field("Phase", &CreateDuenger::Phase)
        .field("myDuenger", &CreateDuenger::myDuenger)
        .field("myDuengerButton", &CreateDuenger::myDuengerButton)
        .op("MacheDuenger", &CreateDuenger::MacheDuenger)
        .op("VerwendeDuenger", &CreateDuenger::VerwendeDuenger)
        .op("ButtonZurueck", &CreateDuenger::ButtonZurueck);
}

} // namespace kap
