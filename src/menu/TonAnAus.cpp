/*
 * Shares its start with Ton through PrepareSwitch and forwards a tap to the GameSystem, which it
 * looks up again when the reference is empty.
 */
#include "menu/TonAnAus.h"

#include "menu/Ton.h"
#include "story/GameSystem.h"

namespace kap {

void TonAnAus::Start() { Ton::PrepareSwitch(*this, myGameSystem); }

void TonAnAus::TonUmschalten() {
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
    if (myGameSystem)
        myGameSystem->SwitchSound();
}

void TonAnAus::Describe(ClassInfo<TonAnAus>& c) {
    c.field("myGameSystem", &TonAnAus::myGameSystem).op("TonUmschalten", &TonAnAus::TonUmschalten);
}

} // namespace kap
