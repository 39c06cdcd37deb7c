/*
 * Picks one of two mini-game screens by a keyword in the GameSystem and fades to it; Starte
 * repeats the GameSystem lookup when the one in Start found nothing.
 */
#include "menu/StarteGame.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "menu/SaveSlot.h"
#include "story/GameSystem.h"

namespace kap {

void StarteGame::Start() {
    myGameSystem = GameSystem::Find(GetEngine());
    myFaderscript = Ref<Object>(GetEngine().Find("FadeScreen"));
}

void StarteGame::Starte() {
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
    if (!myGameSystem) {
        LogError("game button: no \"GameSystem\"");
        return;
    }
    // The fader object may be null here: FadeToScreen then searches for "FadeScreen" itself.
    FadeToScreen(GetEngine(), myFaderscript.Get(), myGameSystem->HasItem("baum") ? "GrowTree" : "UmgekehrtSpaceShooter");
}

void StarteGame::Describe(ClassInfo<StarteGame>& c) {
    c.field("myGameSystem", &StarteGame::myGameSystem)
        .field("myFaderscript", &StarteGame::myFaderscript)
        .op("Starte", &StarteGame::Starte);
}

} // namespace kap
