/*
 * Turns what the settings store holds for one slot into a button label, and a tap into a new or a
 * continued story. Start only reads the store, while NeuesSpiel writes the date key that turns a
 * new slot into one in progress. A new game resets the slot and loads the prologue directly. A
 * continued one leaves the name of its script in the GameSystem's myNextCSV and fades to
 * "Interpreter".
 */
#include "menu/SpielstandEdit.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "menu/ResetMenu.h"
#include "menu/SaveSlot.h"
#include "story/GameSystem.h"

namespace kap {

std::string SpielstandEdit::SlotLabel(const SettingsStore& store, int slot, bool english) {
    SaveSlot s{slot};
    // Each later state overwrites the label of the one before, so a finished slot shows the
    // finished text although its date key is set too.
    std::string label = "<size=50>Neues Spiel</size>";
    if (store.HasKey(s.DateKey()))
        label = "<size=45>Weiterspielen</size>\n<size=32>" + store.GetString(s.DateKey()) + "</size>";
    // Five spaces after "Game": the label breaks there on the button.
    if (store.HasKey(s.FinishedKey()))
        label = "<size=38>Deine Game     Designer-Zukunft</size>\n<size=32>" + store.GetString(s.DateKey()) + "</size>";
    // Only the words are swapped, so the size tags and the date stay; the third search text must
    // keep the same five spaces as the label above.
    if (english) {
        label = ReplaceAll(label, "Neues Spiel", "New Game");
        label = ReplaceAll(label, "Weiterspielen", "Continue");
        label = ReplaceAll(label, "Deine Game     Designer-Zukunft", "Your Game     Designer-Future");
    }
    return label;
}

void SpielstandEdit::Start() {
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
    // Hidden first and shown again below for a played slot, so it also stays hidden when there is
    // no store.
    if (PassenderKnopf)
        PassenderKnopf->SetActive(false);
    SettingsStore* store = GetEngine().services.store;
    if (!store)
        return;
    SaveSlot s{SpielstandID};
    if (store->HasKey(s.DateKey()) && PassenderKnopf)
        PassenderKnopf->SetActive(true);
    if (store->HasKey(s.FinishedKey())) {
        if (PassenderKnopf)
            PassenderKnopf->SetActive(true);
        if (PortfolioHint)
            PortfolioHint->SetActive(true);
    }
    bool english = myGameSystem && myGameSystem->MyLanguage == "EN";
    std::string label = SlotLabel(*store, SpielstandID, english);
    // Only the first child that yields a Text gets the label, even if that text is inactive.
    for (auto& child : GetObject().Children())
        if (Text* text = child->GetComponentInChildren<Text>(IncludeInactive::Yes)) {
            text->SetText(label);
            return;
        }
    LogWarning("\"" + GetObject().Path() + "\": the slot button has no text label");
}

void SpielstandEdit::NeuesSpiel() {
    Engine& engine = GetEngine();
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(engine);
    GameSystem* gs = myGameSystem.Get();
    if (!gs) {
        LogError("slot button: no \"GameSystem\"");
        return;
    }
    if (!SaveSlot::Valid(SpielstandID)) {
        LogError("slot button \"" + GetObject().Path() + "\": there is no save slot " + std::to_string(SpielstandID));
        return;
    }
    SettingsStore& store = gs->Store();
    SaveSlot s{SpielstandID};
    // Comes before the reset, because ResetSlot clears the game state in memory only for the
    // active slot.
    gs->SetSaveGame(SpielstandID);

    if (store.GetString(s.DateKey(), "nein") == "nein") {
        ResetMenu* reset = ResetKnopf ? ResetKnopf->GetComponent<ResetMenu>() : nullptr;
        if (reset) {
            reset->SetResetGame(SpielstandID);
            reset->ResetGame();
        } else {
            ResetMenu::ResetSlot(*gs, SpielstandID);
        }
        // Stamped after the reset, which removes the slot's keys; in the other order the new date
        // would be lost and the slot would still count as new.
        store.SetString(s.DateKey(), SlotDateStamp(engine));
        store.Save();
        engine.LoadScene("1_Prolog" + gs->MyLanguage);
        return;
    }

    store.SetString(s.DateKey(), SlotDateStamp(engine));
    store.Save();
    std::string finished = store.GetString(s.FinishedKey(), "nein");
    // A finished slot loads its choices too: the result scripts branch on them.
    gs->Prepare_Hashes();
    // With chapter 3 as the highest mark the script is "Kapitel03"; with no mark it is
    // "Kapitel00".
    if (finished == "nein")
        gs->myNextCSV = "Kapitel0" + std::to_string(s.ChapterReached(store));
    else
        gs->myNextCSV = finished;
    FadeToScreen(engine, myFadeScreen.Get(), "Interpreter");
}

void SpielstandEdit::Describe(ClassInfo<SpielstandEdit>& c) {
    c.field("SpielstandID", &SpielstandEdit::SpielstandID)
        .field("myFadeScreen", &SpielstandEdit::myFadeScreen)
        .field("PassenderKnopf", &SpielstandEdit::PassenderKnopf)
        .field("ResetKnopf", &SpielstandEdit::ResetKnopf)
        .field("PortfolioHint", &SpielstandEdit::PortfolioHint)
        .field("myGameSystem", &SpielstandEdit::myGameSystem)
        .op("NeuesSpiel", &SpielstandEdit::NeuesSpiel);
}

} // namespace kap
