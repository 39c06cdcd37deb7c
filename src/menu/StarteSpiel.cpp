/*
 * Chooses a mini-game by the pictures in a slot's user folder, after making that slot active and
 * loading its stored choices into the GameSystem.
 */
#include "menu/StarteSpiel.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "menu/SaveSlot.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

namespace kap {

void StarteSpiel::StarteEinSpiel() {
    Engine& engine = GetEngine();
    GameSystem* gs = GameSystem::Find(engine);
    if (!gs) {
        LogError("game start: no \"GameSystem\"");
        return;
    }
    if (!SaveSlot::Valid(SpielFeld)) {
        LogError("game start: there is no save slot " + std::to_string(SpielFeld));
        return;
    }
    // Comes before UserFolder(), which is given no slot number.
    gs->SetSaveGame(SpielFeld);
    gs->myChoices = gs->Store().GetString(SaveKeys::Choices(SpielFeld), "");
    // The tree picture is tested first, so a slot with both "tanne.png" and "ufo.png" opens
    // "GrowTree". One of the other two pictures is enough for the shooter; with none of them the
    // current screen stays.
    std::string folder = gs->UserFolder();
    if (FileExists(folder + "tanne.png"))
        FadeToScreen(engine, myFader.Get(), "GrowTree");
    else if (FileExists(folder + "ufo.png") || FileExists(folder + "projektil.png"))
        FadeToScreen(engine, myFader.Get(), "UmgekehrtSpaceShooter");
    else
        LogInfo("game start: slot " + std::to_string(SpielFeld) + " holds no designed game");
}

void StarteSpiel::Describe(ClassInfo<StarteSpiel>& c) {
    c.field("SpielFeld", &StarteSpiel::SpielFeld)
        .field("myFader", &StarteSpiel::myFader)
        .op("StarteEinSpiel", &StarteSpiel::StarteEinSpiel);
}

} // namespace kap
