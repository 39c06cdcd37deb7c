/*
 * Fills the library screen once, in Start: it walks the three slots, looks at which picture files
 * a slot's folder holds and shows the tree entry, the space entry or neither. Pictures travel
 * through the one shared field mySprite, which LoadPNG refills for each file, so it must be handed
 * to ShowPicture before the next load. The notice for an empty library is put up first and taken
 * down by the first slot that is listed.
 */
#include "library/MeineGames.h"

#include "engine/platform/Files.h"
#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"
#include "engine/store/SettingsStore.h"
#include "creative/UserPictures.h"
#include "library/UserPicture.h"
#include "story/GameSystem.h"
#include "story/SaveKeys.h"

namespace kap {
namespace {

// Null for a list that is too short, so a scene may leave entries out. Only the upper bound is
// checked, so index must be 0 or more.
Object* Entry(const std::vector<Ref<Object>>& entries, int index) {
    return index < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(index)].Get() : nullptr;
}

void SetShown(Object* o, bool shown) {
    if (o)
        o->SetActive(shown);
}

} // namespace

void MeineGames::LoadPNG(const std::string& filePath, float pixels) {
    // The entries show the drawings small: a reduced copy keeps their thin strokes visible.
    std::filesystem::path path(filePath);
    // Cleared first, so that a failed load leaves no picture or name of the file loaded before,
    // which the next slot would otherwise show as its own.
    mySprite = {};
    // The loader wants folder and file name apart, the folder with its closing slash:
    // "x/2/tanne.png" goes in as "x/2/" and "tanne.png".
    mySprite.sprite = LoadUserSpriteReduced(path.parent_path().string() + "/", path.filename().string(), pixels,
                                            kPictureSide);
    if (mySprite.sprite)
        mySprite.name = filePath;
}

void MeineGames::Start() {
    Engine& engine = GetEngine();
    myGameSystem = GameSystem::Find(engine);
    targetFolder = engine.services.dataDir + "/";
    SetShown(keineSpiele.Get(), true);
    SetShown(keineSpieleText.Get(), true);
    // Slots count from 1, the entry lists from 0: slot 3 uses folder "3" and list entry 2.
    for (int n = 1; n <= 3; ++n) {
        std::string folder = targetFolder + std::to_string(n);
        Object* space = Entry(SpaceGame, n - 1);
        Object* tree = Entry(BaumGame, n - 1);
        SetShown(space, false);
        SetShown(tree, false);
        bool listed = false;
        if (FileExists(folder + "/tanne.png")) {
            LoadPNG(folder + "/tanne.png", 2.5f);
            if (tree) {
                if (mySprite)
                    ShowPicture(*tree, mySprite);
                tree->SetActive(true);
            }
            listed = true;
        } else if (FileExists(folder + "/projektil.png")) {
            // Without a settings store the choices are empty, so no theme picture is picked and
            // the entry is still shown.
            std::string choices =
                engine.services.store ? engine.services.store->GetString(SaveKeys::Choices(n), "") : "";
            if (space) {
                // Pineapple is tested before pizza, so it wins when the choices name both. With
                // neither theme, the entry keeps the picture it already has.
                if (choices.find("ananas") != std::string::npos && myAnanas)
                    ShowPicture(*space, myAnanas);
                else if (choices.find("pizza") != std::string::npos && myPizza)
                    ShowPicture(*space, myPizza);
                // The reader's drawing wins over the theme picture.
                if (FileExists(folder + "/ufo.png")) {
                    LoadPNG(folder + "/ufo.png", 10);
                    if (mySprite)
                        ShowPicture(*space, mySprite);
                }
                space->SetActive(true);
            }
            // Set even when the entry object is missing: the slot does hold a game, so the empty
            // notice must go.
            listed = true;
        }
        if (listed) {
            SetShown(keineSpiele.Get(), false);
            SetShown(keineSpieleText.Get(), false);
        }
    }
}

void MeineGames::Describe(ClassInfo<MeineGames>& c) {
    c.field("myGameSystem", &MeineGames::myGameSystem)
        .field("targetFolder", &MeineGames::targetFolder)
        .field("SpaceGame", &MeineGames::SpaceGame)
        .field("BaumGame", &MeineGames::BaumGame)
        .field("keineSpiele", &MeineGames::keineSpiele)
        .field("keineSpieleText", &MeineGames::keineSpieleText)
        .field("mySprite", &MeineGames::mySprite)
        .field("myAnanas", &MeineGames::myAnanas)
        .field("myPizza", &MeineGames::myPizza);
}

} // namespace kap
