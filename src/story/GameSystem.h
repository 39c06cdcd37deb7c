#pragma once
// The game state that every screen finds under the name "GameSystem": the active save slot, the
// language, the choices string, story time and its time list, the sound switch and the script
// the story screen loads next. It owns the save format; docs/save-format.md lists every key.
//
// The choices string holds each keyword as "|" keyword "|" and is saved with every "||"
// collapsed to "|". A keyword counts as held when the string contains keyword + "|": a plain
// substring test, so with "halbmond" held, "mond" counts as held too. Stored saves rely on it.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

#include <array>
#include <string>
#include <vector>

namespace kap {

class Button;
class SettingsStore;

class GameSystem : public Behaviour {
public:
    // The keywords that checkBefehle counts for each of the two games.
    static constexpr std::array<const char*, 11> kSpaceWords = {
        "deadline", "kaffee", "kuechentisch", "mars", "mond", "einsamkeit",
        "hunger", "odyssee", "falke", "seele", "kuehlschrank"};
    static constexpr std::array<const char*, 11> kBaumWords = {
        "zeitdruck", "tee", "wollmaus", "rumpelstilzchen", "schaf", "blumen",
        "herz", "toilette", "specht", "philosoph", "geblieben"};

    std::string myNextCSV;
    Ref<Object> textContent;
    int CurrentSavegame = 1;
    int MeineZeit = 0;
    // Adds to MeineZeit, stopping at the ends of the integer range instead of wrapping round.
    void AddStoryTime(int seconds);
    std::string MyLanguage;
    std::string myChoices;
    std::string myTimes;
    std::vector<std::string> myFakeHashes;
    int SoundAbspielen = 1;
    Ref<Button> SoundAnAus;
    SpriteRef SoundAn, SoundAus;
    Ref<Button> ChangeLanguage;
    SpriteRef Deutsch, Englisch;
    std::vector<std::string> space, baum;
    int forSpace = 0, forBaum = 0;

    void Awake() override;

    void SetSaveGame(int Nummer) { CurrentSavegame = Nummer; }
    void Prepare_Hashes();
    void SaveItem(std::string hash);
    void RemoveItem(std::string hash);
    bool HasItem(const std::string& hash) const;
    void SavePrefs();
    void AktuelleZeileSpeichern(int WelcheZeile);
    void checkBefehle();
    void ResetGame(int Laden);
    void LoadLevel(std::string WhichLevel);
    void MoveTextContent();
    void StartFolgeText(Object* FolgeText);

    // The sound and language switches.
    void PrepareSoundButton();
    void CheckSoundButton();
    void SwitchSound();
    void PrepareLanguageButton();
    void CheckLanguageButton();
    void SwitchLanguage();

    // The slot number as the settings keys spell it.
    std::string Slot() const { return std::to_string(CurrentSavegame); }
    // The user folder of the active slot: data folder + "/" + slot + "/".
    std::string UserFolder() const;
    SettingsStore& Store() const;
    // The game-state object of the running screen, or null.
    static GameSystem* Find(Engine& engine);

    static void Describe(ClassInfo<GameSystem>& c);

private:
    Sequence MoveTextContentSequence();
    bool OnSoundScreen() const;
    void ShowOnButton(Button* button, const SpriteRef& sprite);
};

// Every "||" becomes "|" (once over, as a plain text replacement does).
std::string CollapseBars(const std::string& s);
// Replaces every occurrence of what in s by with, left to right, not rescanning the result.
std::string ReplaceAll(std::string s, const std::string& what, const std::string& with);

} // namespace kap
