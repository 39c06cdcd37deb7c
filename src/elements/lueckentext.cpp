/*
 * Adds a decoration to the story column when the element wakes, and on removal stores the finished
 * passage before destroying decoration and element. tempFuesse connects the two ends: the
 * decoration is a child of "Content", so it would stay behind if only this object were destroyed.
 */
#include "elements/lueckentext.h"

#include "elements/ElementParts.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Text.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

namespace kap {

// If the template or the column is missing, tempFuesse stays empty and the passage is shown
// without decoration.
void lueckentext::Awake() {
    const std::string who = ElementLabel(*this, "lueckentext");
    Engine& engine = GetEngine();
    myContent = Ref<Object>(engine.Find("Content"));
    if (!Fuesse) {
        LogError(who + " has no decoration template (Fuesse)");
        return;
    }
    if (!myContent) {
        LogError(who + ": the screen has no \"Content\" for the decoration");
        return;
    }
    // Made unrotated in the column; its place there is fixed.
    Object* feet = engine.Instantiate(*Fuesse.Get(), myContent.Get());
    feet->localEulerAngles = {0, 0, 0};
    feet->localPosition = {57, -68, 0};
    feet->localScale = {1.6f, 1.6f, 1.6f};
    tempFuesse = Ref<Object>(feet);
}

void lueckentext::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "lueckentext")); }

void lueckentext::RemoveMe() {
    const std::string who = ElementLabel(*this, "lueckentext");
    Engine& engine = GetEngine();
    GameSystem* gs = FindGameSystem(engine, who);
    SettingsStore* store = engine.services.store;
    // The label has to be read before the element is destroyed below. The key contains the slot
    // that is current now, and Save follows at once. A failure is logged but does not stop the
    // removal.
    if (Text* label = FirstText(GetObject()); label && gs && store) {
        store->SetString(SaveKeys::GameStory(gs->CurrentSavegame), label->GetText());
        store->Save();
    } else {
        LogError(who + ": the story text is not stored (no label, game state or settings store)");
    }
    if (Object* feet = tempFuesse.Get())
        engine.Destroy(feet);
    engine.Destroy(&GetObject());
}

void lueckentext::Describe(ClassInfo<lueckentext>& c) {
    c.field("Fuesse", &lueckentext::Fuesse)
        .field("myContent", &lueckentext::myContent)
        .field("tempFuesse", &lueckentext::tempFuesse)
        .op("PlayMyAudio", &lueckentext::PlayMyAudio)
        .op("RemoveMe", &lueckentext::RemoveMe);
}

} // namespace kap
