/*
 * Decides once, at Start, whether the game button is visible, from two items of the current game
 * state: "baum" selects the tree picture, "space" the ship, and with neither, or with no game
 * state, the button goes.
 */
#include "menu/CheckAufGame.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Image.h"
#include "story/GameSystem.h"

namespace kap {

void CheckAufGame::Start() {
    if (!myGameButton)
        return;
    GameSystem* gs = GameSystem::Find(GetEngine());
    const SpriteRef* picture = nullptr;
    // The tree is asked first, so it wins when the slot has both items.
    if (gs && gs->HasItem("baum"))
        picture = &myTree;
    else if (gs && gs->HasItem("space"))
        picture = &myUfo;
    if (!picture) {
        myGameButton->SetActive(false);
        return;
    }
    myGameButton->SetActive(true);
    Image* image = myGameButton->GetComponent<Image>();
    if (!image)
        image = myGameButton->GetComponentInChildren<Image>(IncludeInactive::Yes);
    // An unset picture leaves the button shown with the image it already has.
    if (image && *picture)
        image->sprite = *picture;
}

void CheckAufGame::Describe(ClassInfo<CheckAufGame>& c) {
    c.field("myGameButton", &CheckAufGame::myGameButton).field("myTree", &CheckAufGame::myTree).field("myUfo", &CheckAufGame::myUfo);
}

} // namespace kap
