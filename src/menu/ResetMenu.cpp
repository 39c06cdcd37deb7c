/*
 * Brings one save slot back to its starting state: first the live values in memory if the slot is
 * active, then its stored keys, then its folder. ResetGame is the button's way in and uses
 * SaveGameID; ResetSlot works only on its arguments, so other code can call it for a given slot.
 */
#include "menu/ResetMenu.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "menu/SaveSlot.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

namespace kap {

void ResetMenu::ResetSlot(GameSystem& gameSystem, int slot) {
    // Checked before anything is touched, as the number goes into key names and into the path of a
    // folder that is deleted.
    if (!SaveSlot::Valid(slot)) {
        LogError("slot reset: there is no save slot " + std::to_string(slot));
        return;
    }
    // The live values belong to the active slot. Resetting slot 2 while slot 1 is played must not
    // wipe slot 1's choices.
    if (slot == gameSystem.CurrentSavegame) {
        gameSystem.myChoices.clear();
        gameSystem.myTimes.clear();
        gameSystem.MeineZeit = 0;
    }
    SaveSlot s{slot};
    SettingsStore& store = gameSystem.Store();
    for (const std::string& key :
         {SaveKeys::InPrototype(slot), SaveKeys::MentorStole(slot), SaveKeys::Choices(slot),
          SaveKeys::LibraryChoices(slot), SaveKeys::StoryTime(slot), SaveKeys::TimeList(slot),
          SaveKeys::ResumeLine(slot), SaveKeys::GameStory(slot), SaveKeys::Ending(slot), SaveKeys::Finished(slot),
          SaveKeys::LastEntered(slot)})
        store.DeleteKey(key);
    for (const char* word : SaveKeys::kWordStems)
        store.DeleteKey(SaveKeys::Word(word, slot));
    // Text speed is set to 0.25 rather than deleted, so the slot has a stored value after the
    // reset.
    store.SetFloat(SaveKeys::TextSpeed(slot), 0.25f);
    // Starts at 0, one below the first chapter button, so that mark goes as well.
    for (int chapter = 0; chapter <= 5; ++chapter)
        store.DeleteKey(SaveKeys::ChapterReached(slot, chapter));
    // One save covers all the key changes. It comes before the folder work, so the keys are
    // already reset if the folder cannot be emptied.
    store.Save();

    std::filesystem::path folder = gameSystem.GetEngine().services.dataDir + "/" + s.Digits() + "/";
    // A slot without a folder gets none here; an existing one is removed whole and made again.
    if (FolderExists(folder) || IsSymbolicLink(folder)) {
        if (!DeleteFolderRecursive(folder))
            LogError("slot reset: the folder " + folder.string() + " could not be emptied");
        CreateFolders(folder);
    }
    LogInfo("save slot " + s.Digits() + " reset");
}

void ResetMenu::ResetGame() {
    if (!myGameSystem)
        myGameSystem = GameSystem::Find(GetEngine());
    if (!myGameSystem) {
        LogError("slot reset: no \"GameSystem\"");
        return;
    }
    ResetSlot(*myGameSystem, SaveGameID);
}

void ResetMenu::HideMe() { GetObject().SetActive(false); }

void ResetMenu::DestroyGame() {
    if (Object* o = GetEngine().Find("GameSystem"))
        GetEngine().Destroy(o);
}

void ResetMenu::Describe(ClassInfo<ResetMenu>& c) {
    c.field("SaveGameID", &ResetMenu::SaveGameID)
        .field("myGameSystem", &ResetMenu::myGameSystem)
        .op("SetSavegame", &ResetMenu::SetSavegame)
        .op("SetResetGame", &ResetMenu::SetResetGame)
        .op("ResetGame", &ResetMenu::ResetGame)
        .op("HideMe", &ResetMenu::HideMe)
        .op("DestroyGame", &ResetMenu::DestroyGame);
}

} // namespace kap
