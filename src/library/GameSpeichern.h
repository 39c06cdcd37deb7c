#pragma once
// The game-saving element of the story (line Typ "gamespeichern"): three library places; the
// reader picks one and the active slot's user folder is copied there, so the game is kept
// whatever the slot goes through later. Each place shows its look: a space game, a tree game (with
// the reader's picture from the kept copy) or empty.
//
// A copy is made into a temporary folder beside the place and swapped in only when it is
// complete, so a place holds either its old game or the new one, never a mix or nothing. Links
// in the slot folder are followed only when they stay inside the data folder.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "story/StoryElements.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kap {

class Content_Script;
class GameSystem;

class GameSpeichern : public Behaviour, public GameSavingElement {
public:
    static constexpr int kPlaces = 3;

    Ref<GameSystem> myGameSystem;
    Ref<Content_Script> myContentScript;
    // The overwrite prompt "GameOverwrite".
    Ref<Object> myGameSpeichern;
    // Data folder + "/" + slot + "/" and data folder + "/game" + slot + "/".
    std::string sourcefolder;
    std::string targetfolder;
    // Per place: the space look, the tree look, the empty look.
    std::vector<Ref<Object>> SpaceGame, BaumGame, keineSpiele;
    // Per place: its description (the choices string of the game kept there).
    std::vector<std::string> meineInfos;
    // Set by the interpreter; the element goes on with the interpreter's current line instead.
    int NaechsteZeile = 0;
    // The chosen place, 1 to 3.
    int MeineGameID = 1;

    void Start() override;

    void SetGame(int Nummer);
    void ZeigeUeberschreiben();
    // Hides the overwrite prompt again.
    void SchliesseUeberschreiben();
    // The place buttons: choose the place, then ask before overwriting a kept game, or copy at
    // once into an empty place.
    void WaehlePlatz(int Nummer);
    void CopyGame();
    // Goes on with the story (once; the element's "Weiterlesen" button is switched off).
    void Weitermachen();

    // Copies the files of a folder (and, with copySubDirs, its subfolders) into destDirName,
    // never overwriting a file. Links are followed only to files inside `within`; others are
    // skipped with a log line. False, with the reason logged, when the source is missing
    // ("Source directory does not exist or could not be found: " + path) or a copy fails.
    static bool DirectoryCopy(const std::filesystem::path& sourceDirName, const std::filesystem::path& destDirName,
                              bool copySubDirs, const std::filesystem::path& within);

    // True when place n (1 to 3) holds a kept game.
    bool HoldsGame(int n) const;

    void SetNaechsteZeile(int line) override { NaechsteZeile = line; }

    static void Describe(ClassInfo<GameSpeichern>& c);

private:
    void ShowLook(int n);
    std::filesystem::path PlaceFolder(int n) const;

    bool continued_ = false;
};

} // namespace kap
