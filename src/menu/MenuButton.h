#pragma once
// The menu bar: the chapter list (bookmarks) with a jump back into any chapter reached, the
// deletion of what the reader made in a chapter, the menu panel with the sound and language
// switches, and the closing of open panels through the bar's animation.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <string>
#include <vector>

namespace kap {

class Button;
class GameSystem;

class MenuButton : public Behaviour {
public:
    // The sound switch of this screen.
    Ref<Button> myTonButton;
    // The chapter list panel; open at horizontal local position -225.
    Ref<Object> Lesezeichen;
    // The menu panel; open at 225.
    Ref<Object> Menu;
    // Shown instead of the bookmark button "Menu_Lesezeichen" for a finished slot.
    Ref<Object> zurueckMenu;
    // Chapter buttons: entry c (1 to 5) is the button of chapter c.
    std::vector<Ref<Object>> myMenus;
    // The script LadeKapitel opens.
    std::string TargetKapitel;

    void Start() override;

    void SetzeKapitel(std::string what) { TargetKapitel = std::move(what); }
    void LadeKapitel();
    void HideMenus();
    void MenuReset();
    void ChapterLoeschen(int Kapitel);
    void CloseMenus();
    void SpielReset();
    void TonAnAus();
    // Switches the language and shows this screen again, so it comes up in the new language.
    void SpracheUmschalten();

    // Chapter buttons 1 to 5 of slot: tappable and yellow when reached, white otherwise. With
    // logKeys every key read goes to the debug log.
    static void RefreshChapterButtons(Engine& engine, const std::vector<Ref<Object>>& buttons, int slot, bool logKeys);

    static void Describe(ClassInfo<MenuButton>& c);

private:
    GameSystem* GS();
    Ref<GameSystem> myGameSystem_;
};

} // namespace kap
