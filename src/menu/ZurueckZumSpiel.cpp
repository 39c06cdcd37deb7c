/*
 * Leads out of a mini-game by one stored flag of the active slot: a non-zero value continues the
 * story in "Interpreter", zero or a missing key goes to "0_Menu".
 */
#include "menu/ZurueckZumSpiel.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "menu/SaveSlot.h"
#include "story/GameSystem.h"
#include "story/StoryDesign.h"
#include "story/SaveKeys.h"

namespace kap {

void ZurueckZumSpiel::Start() {
    myGameSystem = GameSystem::Find(GetEngine());
    myFadeScreen = Ref<Object>(GetEngine().Find("FadeScreen"));
}

void ZurueckZumSpiel::ZurueckInsMenu() {
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
    GameSystem* gs = myGameSystem.Get();
    // Without a GameSystem there is neither a slot number nor a store to ask, so the menu is the
    // way out.
    if (!gs) {
        LogError("return from the game: no \"GameSystem\"; going to the menu");
        FadeToScreen(GetEngine(), myFadeScreen.Get(), "0_Menu");
        return;
    }
    const std::string key = SaveKeys::InPrototype(gs->CurrentSavegame);
    if (gs->Store().GetInt(key, 0) != 0) {
        // Set before the fade is requested, because FadeToScreen loads the screen at once when it
        // finds no fader.
        gs->myNextCSV = std::string(StoryDesign::kFinalScript);
        FadeToScreen(GetEngine(), myFadeScreen.Get(), "Interpreter");
        return;
    }
    gs->Store().SetInt(key, 0);
    gs->Store().Save();
    FadeToScreen(GetEngine(), myFadeScreen.Get(), "0_Menu");
}

void ZurueckZumSpiel::Describe(ClassInfo<ZurueckZumSpiel>& c) {
    c.field("myGameSystem", &ZurueckZumSpiel::myGameSystem)
        .field("myFadeScreen", &ZurueckZumSpiel::myFadeScreen)
        .op("ZurueckInsMenu", &ZurueckZumSpiel::ZurueckInsMenu);
}

} // namespace kap
