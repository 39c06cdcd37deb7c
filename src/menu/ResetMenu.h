#pragma once
// The reset of one save slot: its keys go, its text speed returns to the default and its user
// folder is emptied. The slot buttons use it too, to start a new game on a clean slot.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class ResetMenu : public Behaviour {
public:
    // The slot to reset.
    int SaveGameID = 1;
    Ref<GameSystem> myGameSystem;

    void SetSavegame(int mySaveGame) { SaveGameID = mySaveGame; }
    void SetResetGame(int ID) { SaveGameID = ID; }
    void ResetGame();
    // Deactivates the reset panel (this object).
    void HideMe();
    // Destroys "GameSystem"; the next screen that carries one creates a fresh one.
    void DestroyGame();

    // The slot reset itself. The game state in memory is cleared only when slot is the active
    // slot: it holds the active slot's choices, which the reset of another slot must not lose.
    static void ResetSlot(GameSystem& gameSystem, int slot);

    static void Describe(ClassInfo<ResetMenu>& c);
};

} // namespace kap
