/*
 * Stores a script name in the game state for the story screen to pick up; it loads no scene
 * itself, so that has to be started separately.
 */
#include "menu/Menu_Loadlevel.h"

#include "engine/platform/Log.h"
#include "story/GameSystem.h"

namespace kap {

void Menu_Loadlevel::Awake() { myGameSystem = GameSystem::Find(GetEngine()); }

void Menu_Loadlevel::LadeLevelCSV(std::string WelchesCSV) {
    // Looks again in case Awake found no game state.
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
    if (!myGameSystem) {
        LogError("no \"GameSystem\" to take the script " + WelchesCSV);
        return;
    }
    myGameSystem->myNextCSV = std::move(WelchesCSV);
}

void Menu_Loadlevel::Describe(ClassInfo<Menu_Loadlevel>& c) {
    c.field("myGameSystem", &Menu_Loadlevel::myGameSystem).op("LadeLevelCSV", &Menu_Loadlevel::LadeLevelCSV);
}

} // namespace kap
