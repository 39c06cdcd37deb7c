/*
 * Handles the taps on the menu bar and prepares its buttons at Start. Nearly every action goes
 * through GS(), which finds the game state and remembers it, and then works on the active slot:
 * its stored keys, its user folder or the next script. A chapter jump needs two calls in order,
 * SetzeKapitel to name the script and LadeKapitel to open it. RefreshChapterButtons keeps no state
 * of its own, so MenuSetter shares it.
 */
#include "menu/MenuButton.h"

#include "engine/anim/Animation.h"
#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menu/SaveSlot.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

#include <cmath>

namespace kap {

// Looks the game state up again whenever the reference is empty, so a caller must still check for
// null.
GameSystem* MenuButton::GS() {
    if (!myGameSystem_)
        myGameSystem_ = GameSystem::Find(GetEngine());
    return myGameSystem_.Get();
}

void MenuButton::Start() {
    GameSystem* gs = GS();
    if (!gs)
        return;
    // The game state gets this screen's sound button before PrepareSoundButton runs below.
    if (myTonButton)
        gs->SoundAnAus = myTonButton;
    SaveSlot s{gs->CurrentSavegame};
    // A missing key reads as "nein", not finished; any other value counts as finished. The name
    // test limits the swap to the bookmark button, since other objects can carry this class too.
    if (gs->Store().GetString(s.FinishedKey(), "nein") != "nein" && GetObject().name == "Menu_Lesezeichen") {
        GetObject().SetActive(false);
        if (zurueckMenu)
            zurueckMenu->SetActive(true);
    }
    gs->PrepareSoundButton();
    gs->PrepareLanguageButton();
}

void MenuButton::LadeKapitel() {
    GameSystem* gs = GS();
    if (!gs) {
        LogError("chapter list: no \"GameSystem\"");
        return;
    }
    // The story saves the choices of the active slot as it goes; they must be that slot's own,
    // not whatever the menu last held.
    gs->Prepare_Hashes();
    gs->AktuelleZeileSpeichern(1);
    // The script name must be in place before the scene is loaded, because the story screen takes
    // it from the game state.
    gs->myNextCSV = TargetKapitel;
    GetEngine().LoadScene("Interpreter");
}

void MenuButton::HideMenus() {
    if (Lesezeichen)
        Lesezeichen->SetActive(false);
    if (Menu)
        Menu->SetActive(false);
}

// Only the value 1 counts as reached; a missing key reads as 0. The key is logged before the
// button is looked up, so the log also covers chapters that have no button.
void MenuButton::RefreshChapterButtons(Engine& engine, const std::vector<Ref<Object>>& buttons, int slot,
                                       bool logKeys) {
    SettingsStore* store = engine.services.store;
    if (!store)
        return;
    SaveSlot s{slot};
    for (int chapter = 1; chapter <= 5; ++chapter) {
        int reached = store->GetInt(s.ChapterKey(chapter), 0);
        if (logKeys)
            LogDebug(s.ChapterKey(chapter) + " = " + std::to_string(reached));
        // The list is indexed by chapter with entry 0 unused, so five buttons need six entries.
        // With a size of 4, chapters 4 and 5 are skipped.
        if (static_cast<int>(buttons.size()) <= chapter || !buttons[chapter])
            continue;
        Object& entry = *buttons[chapter];
        if (Button* button = entry.GetComponent<Button>())
            button->SetInteractable(reached == 1);
        if (Text* label = entry.GetComponentInChildren<Text>(IncludeInactive::Yes))
            label->color = reached == 1 ? Color{1, 1, 0.25f, 1} : Color{1, 1, 1, 1};
    }
}

void MenuButton::MenuReset() {
    if (GameSystem* gs = GS())
        RefreshChapterButtons(GetEngine(), myMenus, gs->CurrentSavegame, false);
}

// Deletes the reader's work of chapter 3, 4 or 5 in the active slot; other numbers do nothing. The
// mark that the chapter was reached is left alone, so its button stays tappable.
void MenuButton::ChapterLoeschen(int Kapitel) {
    GameSystem* gs = GS();
    if (!gs) {
        LogError("chapter list: no \"GameSystem\"");
        return;
    }
    auto deleteFiles = [&](std::initializer_list<const char*> names) {
        // Through a link the files of another folder would go.
        if (IsSymbolicLink(gs->UserFolder())) {
            LogError("chapter list: the user folder " + gs->UserFolder() + " is a link; nothing is deleted through it");
            return;
        }
        // A file that cannot be deleted is logged and the rest are still tried. Names are appended
        // directly, so the user folder must end with a slash.
        for (const char* name : names)
            if (!DeleteFile(gs->UserFolder() + name))
                LogError(std::string("chapter list: ") + name + " could not be deleted");
    };
    switch (Kapitel) {
    case 3:
        deleteFiles({"projektil.png", "ufo.png", "eichhorn.png", "tanne.png"});
        break;
    case 4: {
        // Chapter 4 is kept as words in the settings store, not as files, so its keys go and the
        // store is saved at once.
        for (const char* word : SaveKeys::kWordStems)
            gs->Store().DeleteKey(SaveKeys::Word(word, gs->CurrentSavegame));
        gs->Store().Save();
        break;
    }
    case 5:
        // The story's chapter 5 also has the reader draw the game's ending.
        deleteFiles({"space.wav", "baum.wav", "ende.png"});
        break;
    default:
        break;
    }
}

// Reads which panels are open from their positions and plays the one animation that closes just
// those. This way no separate open flag has to be kept in step with the animation.
void MenuButton::CloseMenus() {
    auto openAt = [](const Ref<Object>& panel, float x) {
        // Half a unit of tolerance absorbs rounding: -224.7 counts as open at -225, -224 does not.
        // A missing panel counts as closed.
        return panel && std::fabs(panel->localPosition.x - x) < 0.5f;
    };
    bool bookmarksOpen = openAt(Lesezeichen, -225);
    bool menuOpen = openAt(Menu, 225);
    std::string state = bookmarksOpen && menuOpen ? "Alles_Ausblenden"
                        : bookmarksOpen           ? "Lesezeichen_Ausblenden"
                        : menuOpen                ? "Menu_Ausblenden"
                                                  : "";
    // Neither panel is open, so there is nothing to play.
    if (state.empty())
        return;
    if (Animation* animation = GetObject().GetComponent<Animation>())
        animation->Play(state);
    else
        LogWarning("\"" + GetObject().Path() + "\": the menu bar has no animation to play \"" + state + "\"");
}

// Clears the keys of all slots, not just the active one, and saves at once. Picture and sound
// files stay on disk, and the running game state is not touched here.
void MenuButton::SpielReset() {
    if (SettingsStore* store = GetEngine().services.store) {
        store->DeleteAll();
        store->Save();
    }
}

void MenuButton::TonAnAus() {
    if (GameSystem* gs = GS())
        gs->SwitchSound();
}

// The language is switched before the reload because the language pictures and texts read it only
// in their Start.
void MenuButton::SpracheUmschalten() {
    GameSystem* gs = GS();
    if (!gs) {
        LogError("language switch: no \"GameSystem\"");
        return;
    }
    gs->SwitchLanguage();
    // The game state goes at the end of this frame, before the screen is loaded again; the
    // screen's own "GameSystem" then becomes the fresh one.
    GetEngine().LoadScene(GetEngine().ActiveSceneName());
}

void MenuButton::Describe(ClassInfo<MenuButton>& c) {
    c.field("myTonButton", &MenuButton::myTonButton)
        .field("Lesezeichen", &MenuButton::Lesezeichen)
        .field("Menu", &MenuButton::Menu)
        .field("zurueckMenu", &MenuButton::zurueckMenu)
        .field("myMenus", &MenuButton::myMenus)
        .field("TargetKapitel", &MenuButton::TargetKapitel)
        .op("SetzeKapitel", &MenuButton::SetzeKapitel)
        .op("LadeKapitel", &MenuButton::LadeKapitel)
        .op("HideMenus", &MenuButton::HideMenus)
        .op("MenuReset", &MenuButton::MenuReset)
        .op("ChapterLoeschen", &MenuButton::ChapterLoeschen)
        .op("CloseMenus", &MenuButton::CloseMenus)
        .op("SpielReset", &MenuButton::SpielReset)
        .op("TonAnAus", &MenuButton::TonAnAus)
        .op("SpracheUmschalten", &MenuButton::SpracheUmschalten);
}

} // namespace kap
