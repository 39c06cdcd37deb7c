/*
 * Passes its own button list and the active slot to MenuButton's shared refresh, with key logging
 * on; without a game state it logs an error and changes no button.
 */
#include "menu/MenuSetter.h"

#include "engine/platform/Log.h"
#include "menu/MenuButton.h"
#include "story/GameSystem.h"

namespace kap {

void MenuSetter::MenuReset() {
    GameSystem* gs = GameSystem::Find(GetEngine());
    if (!gs) {
        LogError("chapter list: no \"GameSystem\"");
        return;
    }
    MenuButton::RefreshChapterButtons(GetEngine(), myMenus, gs->CurrentSavegame, true);
}

void MenuSetter::Describe(ClassInfo<MenuSetter>& c) {
    c.field("myMenus", &MenuSetter::myMenus).op("MenuReset", &MenuSetter::MenuReset);
}

} // namespace kap
