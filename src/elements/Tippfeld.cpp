/*
 * Reads one word from an input field, stores it in the settings under a key built from TargetWort
 * and the game slot, and hands the shown text to the story script as an answer. An earlier word is
 * put back into the field through OfferEarlierWord, which Start and SetTargetWort both call, so
 * the order in which those two run does not matter. The game system and story script references
 * are filled in OnEnable if possible and looked up again where they are needed. SaveWord and
 * GeheWeiter both read the field, so they have to run before RemoveMe destroys the object.
 */
#include "elements/Tippfeld.h"

#include "elements/ElementParts.h"
#include "engine/platform/AnalyticsSink.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/InputField.h"
#include "story/Content_Script.h"
#include "story/GameSystem.h"

namespace kap {

std::string Tippfeld::Who() const { return ElementLabel(*this, "Tippfeld"); }

// Resolves SourceField on first use and keeps it. Inactive children are searched too, so a field
// that is still hidden is found. The result can be null after the error is logged, so callers
// check it.
InputField* Tippfeld::Field() {
    if (!SourceField)
        SourceField = GetObject().GetComponentInChildren<InputField>(IncludeInactive::Yes);
    if (!SourceField)
        LogError(Who() + " has no input field (SourceField)");
    return SourceField.Get();
}

std::string Tippfeld::ShownText() {
    InputField* field = Field();
    return field ? field->DisplayText() : std::string();
}

void Tippfeld::SetTargetWort(const std::string& word) {
    TargetWort = word;
    // A template that was active when copied started before its builder ran.
    if (startedOnce_)
        OfferEarlierWord();
}

// Fills only references that are still empty and logs nothing itself when an object is missing;
// the later lookups get Who() as their label.
void Tippfeld::OnEnable() {
    Engine& engine = GetEngine();
    if (!myGameSystem)
        if (Object* gs = engine.Find("GameSystem"))
            myGameSystem = gs->GetComponent<GameSystem>();
    if (!myContentScript)
        if (Object* content = engine.Find("Content"))
            myContentScript = content->GetComponent<Content_Script>();
}

void Tippfeld::Start() {
    startedOnce_ = true;
    OfferEarlierWord();
}

void Tippfeld::OfferEarlierWord() {
    // An empty TargetWort returns before offered_ is set, so a later SetTargetWort can still make
    // the offer. Once there is a name, the single attempt is used up, even if no store or no
    // earlier word is found.
    if (offered_ || TargetWort.empty())
        return;
    offered_ = true;
    if (!myGameSystem)
        myGameSystem = FindGameSystem(GetEngine(), Who());
    SettingsStore* store = GetEngine().services.store;
    if (!myGameSystem || !store)
        return;
    // The key is the variable name directly followed by the slot: "NAME" with slot "2" gives
    // "NAME2". SaveWord builds the same key, so the two must change together or stored words are
    // no longer found.
    const std::string earlier = store->GetString(TargetWort + myGameSystem->Slot(), "");
    if (earlier.empty())
        return;
    if (InputField* field = Field())
        field->SetText(earlier);
}

void Tippfeld::SaveWord() {
    if (TargetWort.empty()) {
        LogError(Who() + " has no TargetWort; the word is not stored");
        return;
    }
    if (!myGameSystem)
        myGameSystem = FindGameSystem(GetEngine(), Who());
    SettingsStore* store = GetEngine().services.store;
    if (!myGameSystem || !store) {
        LogError(Who() + ": no game state or settings store; the word is not stored");
        return;
    }
    InputField* field = Field();
    if (!field)
        return;
    // What the label shows, which is what the reader confirmed.
    const std::string word = field->DisplayText();
    store->SetString(TargetWort + myGameSystem->Slot(), word);
    store->Save();
    // Reporting is optional: without an analytics sink the word is still stored.
    if (AnalyticsSink* analytics = GetEngine().services.analytics)
        analytics->CustomEvent(TargetWort, {{"beschreibung", word}});
}

void Tippfeld::GeheWeiter() {
    if (!myContentScript)
        myContentScript = FindContentScript(GetEngine(), Who());
    // ShownText turns a missing field into an empty string, so the script is called with the
    // follow-up line even then.
    if (Content_Script* script = myContentScript.Get())
        script->ZeigeAntwort(ShownText(), NaechsteZeile, false);
}

void Tippfeld::GoOnWithTheShow() {
    InputField* field = Field();
    // An empty field does not leave.
    if (!field || field->GetText().empty())
        return;
    PlayElementState(GetObject(), "ausblenden", Who());
}

void Tippfeld::PlayMyAudio() { PlayElementSound(GetObject(), Who()); }

void Tippfeld::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void Tippfeld::Describe(ClassInfo<Tippfeld>& c) {
    c.field("TargetWort", &Tippfeld::TargetWort)
        .field("NaechsteZeile", &Tippfeld::NaechsteZeile)
        .field("SourceField", &Tippfeld::SourceField)
        .field("myGameSystem", &Tippfeld::myGameSystem)
        .field("myContentScript", &Tippfeld::myContentScript)
        .op("SaveWord", &Tippfeld::SaveWord)
        .op("GeheWeiter", &Tippfeld::GeheWeiter)
        .op("GoOnWithTheShow", &Tippfeld::GoOnWithTheShow)
        .op("PlayMyAudio", &Tippfeld::PlayMyAudio)
        .op("RemoveMe", &Tippfeld::RemoveMe);
}

} // namespace kap
