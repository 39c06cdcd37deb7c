/*
 * Ends the prologue in two independent steps: one asks the kept music object to fade itself, the
 * other picks the interpreter or the menu from two values saved for the current slot. The game
 * state is looked up on waking and again at the exit if the reference is still empty. It also
 * carries the name of the next script, so that name is set before the scene change starts.
 */
#include "presentation/HoleBGMusik.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "presentation/KeepMeInMemoryMUSIK.h"
#include "story/GameSystem.h"
#include "story/StoryElements.h"
#include "story/StoryDesign.h"
#include "story/SaveKeys.h"

namespace kap {

void HoleBGMusik::Awake() {
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
}

// Returns without waiting: the fade runs as a sequence on the music's own behaviour.
void HoleBGMusik::BlendeAus() {
    Object* music = GetEngine().Find("Musik");
    if (!music)
        return;
    if (auto* keep = music->GetComponent<KeepMeInMemoryMUSIK>())
        keep->FadeMusic();
    else
        LogWarning("\"Musik\" has no KeepMeInMemoryMUSIK; the music is not faded");
}

void HoleBGMusik::GehezuLevel() {
    Engine& engine = GetEngine();
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(engine);
    GameSystem* gs = myGameSystem.Get();
    SettingsStore* store = engine.services.store;
    // The menu is the fallback and stands unless both checks below pass; a stored studio name
    // alone is enough to keep it.
    std::string scene = "0_Menu";
    if (!gs || !store) {
        LogError(std::string("prologue exit: no ") + (gs ? "settings store" : "\"GameSystem\"") + "; going to the menu");
    } else {
        // "jo" stands for no muse name stored for this slot.
        if (store->GetString(SaveKeys::Word("MUSE", gs->CurrentSavegame), "jo") == "jo" &&
            store->GetString(SaveKeys::Word("STUDIONAME", gs->CurrentSavegame), "").empty()) {
            gs->myNextCSV = std::string(StoryDesign::kPrologueScript);
            scene = "Interpreter";
        }
    }
    // An assigned object is used as it is: if it has no ScreenFader, "FadeScreen" is not tried and
    // the scene loads directly.
    Object* faderObject = myFader ? myFader.Get() : engine.Find("FadeScreen");
    if (faderObject)
        if (auto* fader = faderObject->GetComponent<ScreenFader>()) {
            fader->FadeAndLoad(scene);
            return;
        }
    LogWarning("prologue exit: no fader; loading \"" + scene + "\" at once");
    engine.LoadScene(scene);
}

void HoleBGMusik::Describe(ClassInfo<HoleBGMusik>& c) {
    c.field("myGameSystem", &HoleBGMusik::myGameSystem)
        .field("myFader", &HoleBGMusik::myFader)
        .op("BlendeAus", &HoleBGMusik::BlendeAus)
        .op("GehezuLevel", &HoleBGMusik::GehezuLevel);
}

} // namespace kap
