/*
 * Runs once at the start screen and returns at once unless the first-run mark is still 1. On a
 * first run it makes slot 1 active, writes the starting settings, saves them and only then loads
 * the prologue.
 */
#include "menu/CheckSpielstandAufNeustart.h"

#include "engine/audio/AudioDevice.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "menu/SaveSlot.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

namespace kap {

void CheckSpielstandAufNeustart::Start() {
    Engine& engine = GetEngine();
    myGameSystem = GameSystem::Find(engine);
    SettingsStore* store = engine.services.store;
    // The default 1 makes a missing mark count as a first run, so deleting all keys brings this
    // path back.
    if (!store || store->GetInt(SaveKeys::kFirstRun, 1) != 1)
        return;
    // Leaves before the mark is cleared, so the next start tries again.
    if (!myGameSystem) {
        LogError("first start: no \"GameSystem\"");
        return;
    }
    GameSystem& gs = *myGameSystem;
    gs.SetSaveGame(1);
    if (engine.services.audio)
        engine.services.audio->SetListenerVolume(1);
    store->SetInt(SaveKeys::kFirstRun, 0);
    store->SetInt(SaveKeys::kSound, 1);
    store->SetInt(SaveKeys::kAlreadyPlayed, 1);
    store->SetString(SaveSlot{1}.DateKey(), SlotDateStamp(engine));
    store->Save();
    LogInfo("first start: into the prologue with slot 1");
    // The language code is part of the scene name: "EN" gives "1_PrologEN".
    engine.LoadScene("1_Prolog" + gs.MyLanguage);
}

void CheckSpielstandAufNeustart::Describe(ClassInfo<CheckSpielstandAufNeustart>& c) {
    c.field("myGameSystem", &CheckSpielstandAufNeustart::myGameSystem);
}

} // namespace kap
