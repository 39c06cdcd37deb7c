/*
 * Reads from the settings store how far a slot's story has come, and sends the menu's screen
 * changes through a fader when one can be found.
 */
#include "menu/SaveSlot.h"

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "story/StoryElements.h"

namespace kap {

int SaveSlot::ChapterReached(const SettingsStore& store) const {
    // Searches downwards so that the highest mark wins: with chapters 1 and 3 marked it returns 3.
    for (int chapter = 5; chapter >= 0; --chapter)
        if (store.GetInt(ChapterKey(chapter), 0) == 1)
            return chapter;
    return 0;
}

std::string SlotDateStamp(const Engine& engine) { return FormatDayMonthYearTime(engine.Clock().Local()); }

void FadeToScreen(Engine& engine, Object* faderObject, const std::string& sceneName) {
    if (!faderObject)
        faderObject = engine.Find("FadeScreen");
    // An object without a ScreenFader also falls through to the direct load below.
    if (faderObject)
        if (auto* fader = faderObject->GetComponent<ScreenFader>()) {
            fader->FadeAndLoad(sceneName);
            return;
        }
    LogWarning("no screen fader; loading \"" + sceneName + "\" at once");
    engine.LoadScene(sceneName);
}

} // namespace kap
