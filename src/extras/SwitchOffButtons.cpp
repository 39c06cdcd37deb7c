/*
 * Start and Aktivieren switch the whole objects of the same leading buttons, so shorter lists and
 * unset entries do no harm.
 */
#include "extras/SwitchOffButtons.h"

#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"

namespace kap {

void SwitchOffButtons::Start() {
    for (size_t i = 0; i < myButtons.size() && i < 2; ++i)
        if (myButtons[i])
            myButtons[i]->GetObject().SetActive(false);
}

void SwitchOffButtons::Aktivieren() {
    // The limit matches Start's, so the two methods touch the same buttons.
    for (size_t i = 0; i < myButtons.size() && i < 2; ++i)
        if (myButtons[i])
            myButtons[i]->GetObject().SetActive(true);
}

void SwitchOffButtons::Describe(ClassInfo<SwitchOffButtons>& c) {
    c.field("myButtons", &SwitchOffButtons::myButtons).op("Aktivieren", &SwitchOffButtons::Aktivieren);
}

} // namespace kap
