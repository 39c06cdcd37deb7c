/*
 * Hands the button on its own object to the GameSystem as the sound switch and forwards taps
 * there, so no on/off state is kept here.
 */
#include "menu/Ton.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Button.h"
#include "story/GameSystem.h"

namespace kap {

void Ton::PrepareSwitch(Behaviour& self, Ref<GameSystem>& gameSystem) {
    gameSystem = GameSystem::Find(self.GetEngine());
    if (!gameSystem) {
        LogError("sound switch \"" + self.GetObject().Path() + "\": no \"GameSystem\"");
        return;
    }
    // Set before PrepareSoundButton is called, so that this button is already in place; an object
    // without a Button leaves SoundAnAus as it was.
    if (Button* button = self.GetObject().GetComponent<Button>())
        gameSystem->SoundAnAus = Ref<Button>(button);
    gameSystem->PrepareSoundButton();
}

void Ton::Start() { PrepareSwitch(*this, myGameSystem); }

void Ton::SwitchSound() {
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
    if (myGameSystem)
        myGameSystem->SwitchSound();
}

void Ton::Describe(ClassInfo<Ton>& c) {
    c.field("myGameSystem", &Ton::myGameSystem).op("SwitchSound", &Ton::SwitchSound);
}

} // namespace kap
