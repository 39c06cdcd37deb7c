/*
 * Stores the text of an input field as the player name of the current slot. Start looks for the
 * game state early, and SaveName repeats the search if that found nothing.
 */
#include "elements/texteingabe.h"

#include "elements/ElementParts.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/InputField.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

namespace kap {

// Absence is not reported here, because SaveName checks again when the game state is really
// needed.
void texteingabe::Start() {
    if (Object* gs = GetEngine().Find("GameSystem"))
        myGameSystem = gs->GetComponent<GameSystem>();
}

void texteingabe::SaveName() {
    const std::string who = ElementLabel(*this, "texteingabe");
    // Inactive children are included, so a field that is already hidden can still be read.
    InputField* field = GetObject().GetComponentInChildren<InputField>(IncludeInactive::Yes);
    if (!field) {
        LogError(who + " has no input field; the name is not stored");
        return;
    }
    if (!myGameSystem)
        myGameSystem = FindGameSystem(GetEngine(), who);
    SettingsStore* store = GetEngine().services.store;
    if (!myGameSystem || !store) {
        LogError(who + ": no game state or settings store; the name is not stored");
        return;
    }
    // The slot is read at the moment of saving, not at Start. The text is stored as typed, an
    // empty one included.
    store->SetString(SaveKeys::PlayerName(myGameSystem->CurrentSavegame), field->GetText());
    store->Save();
}

void texteingabe::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "texteingabe")); }

void texteingabe::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void texteingabe::Describe(ClassInfo<texteingabe>& c) {
    c.field("myGameSystem", &texteingabe::myGameSystem)
        .op("SaveName", &texteingabe::SaveName)
        .op("PlayMyAudio", &texteingabe::PlayMyAudio)
        .op("RemoveMe", &texteingabe::RemoveMe);
}

} // namespace kap
