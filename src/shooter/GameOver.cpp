/*
 * Runs the end of a match: on waking it finds the game state and the fader, then fills the marker
 * in its label with a heading made from slot, player name and language. Its operations later
 * reveal a button or leave for the menu or the result screen. Both exits use the fader object
 * stored on waking, but only the result exit loads directly when there is none.
 */
#include "shooter/GameOver.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "story/GameSystem.h"
#include "story/StoryElements.h"
#include "story/SaveKeys.h"

namespace kap {

// A slot of 0 or below gives just a line break, and a slot without a name gives empty text, so the
// marker vanishes. Slot 2 with the name "Mia" and "EN" gives "Mini-Game (prototype): Mia" in size
// 28 plus a line break. Any language other than "EN" gets the German heading.
std::string GameOver::Replacement(int slot, const std::string& playerName, const std::string& language) {
    if (slot <= 0)
        return "\n";
    if (playerName.empty())
        return "";
    std::string heading = language == "EN" ? "<size=28>Mini-Game (prototype): " : "<size=28>Mini-Spiel (Prototyp): ";
    return heading + playerName + "</size>\n";
}

void GameOver::Awake() {
    Engine& engine = GetEngine();
    myGameSystem = GameSystem::Find(engine);
    // The field stores an object, so the fader is cast to Behaviour to reach the object it sits
    // on; if that fails, the field is left as it was.
    if (Object* canvas = engine.Find("FaderCanvas"))
        if (auto* fader = canvas->GetComponentInChildren<ScreenFader>(IncludeInactive::Yes))
            if (auto* b = dynamic_cast<Behaviour*>(fader))
                myFadeScreen = b->gameObject();
    GameSystem* gs = myGameSystem.Get();
    // The fader is already stored at this point, so the exits work without a game state.
    if (!gs) {
        LogError("GameOver: the screen has no \"GameSystem\"; the label keeps its text");
        return;
    }
    std::string name =
        gs->CurrentSavegame > 0 ? gs->Store().GetString(SaveKeys::PlayerName(gs->CurrentSavegame), "") : std::string();
    std::string with = Replacement(gs->CurrentSavegame, name, gs->MyLanguage);
    if (auto* label = GetObject().GetComponentInChildren<Text>(IncludeInactive::Yes))
        label->SetText(ReplaceAll(label->GetText(), "<wert>", with));
}

// Resolved on each call, so a destroyed fader object gives null instead of a stale pointer.
ScreenFader* GameOver::Fader() const {
    Object* o = myFadeScreen.Get();
    return o ? o->GetComponent<ScreenFader>() : nullptr;
}

void GameOver::ShowButton() {
    if (Object* button = ButtonShow.Get())
        button->SetActive(true);
}

void GameOver::LoadLevel() {
    if (ScreenFader* fader = Fader())
        fader->FadeAndLoad("0_Menu");
}

void GameOver::LoadEnde() {
    if (ScreenFader* fader = Fader()) {
        fader->FadeAndLoad("5_Ergebnis");
        return;
    }
    // Rather than leave the reader on a finished match, go on without the fade.
    LogWarning("GameOver: no screen fader below \"FaderCanvas\"; \"5_Ergebnis\" is loaded at once");
    GetEngine().LoadScene("5_Ergebnis");
}

void GameOver::Describe(ClassInfo<GameOver>& c) {
    c.field("ButtonShow", &GameOver::ButtonShow)
        .field("myGameSystem", &GameOver::myGameSystem)
        .field("myFadeScreen", &GameOver::myFadeScreen)
        .op("ShowButton", &GameOver::ShowButton)
        .op("LoadLevel", &GameOver::LoadLevel)
        .op("LoadEnde", &GameOver::LoadEnde);
}

} // namespace kap
