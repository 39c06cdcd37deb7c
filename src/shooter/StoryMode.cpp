/*
 * Chooses once, at start, between the saved story of the current slot and an empty strip that
 * slides away. Without a label nothing is shown or moved.
 */
#include "shooter/StoryMode.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "shooter/ShooterParts.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

namespace kap {

using namespace shooter;

void StoryMode::Start() {
    myGameSystem = FindShooterGameSystem(GetEngine(), "StoryMode");
    GameSystem* gs = myGameSystem.Get();
    Text* label = Storytext.Get();
    if (!label) {
        LogError("StoryMode on \"" + GetObject().Path() + "\": no Storytext");
        return;
    }
    // Without a game state the strip is emptied too. A slot with no saved story yields an empty
    // text, but the strip then stays in place.
    if (gs && Holds(gs, "story")) {
        label->SetText(gs->Store().GetString(SaveKeys::GameStory(gs->CurrentSavegame), ""));
        return;
    }
    label->SetText("");
    PlayState(&GetObject(), "StoryMover_HochGeld", "StoryMode");
}

void StoryMode::Describe(ClassInfo<StoryMode>& c) {
    c.field("Storytext", &StoryMode::Storytext).field("myGameSystem", &StoryMode::myGameSystem);
}

} // namespace kap
