#pragma once
// The label of the shooter's game-over panel. When it is made, every "<wert>" in its text
// becomes the name of the reader's prototype (the settings key "SPIELERNAME" + slot) with a
// small heading, or nothing when no name was given, or a line break when there is no slot.
// Its buttons and animation go on to the main menu (LoadLevel) or the results screen
// "5_Ergebnis" (LoadEnde), through the screen fader below "FaderCanvas".

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace kap {

class GameSystem;
class ScreenFader;

class GameOver : public Behaviour {
public:
    Ref<Object> ButtonShow;
    Ref<GameSystem> myGameSystem;
    // The object below "FaderCanvas" that carries the screen fader.
    Ref<Object> myFadeScreen;

    void Awake() override;

    void ShowButton();
    void LoadLevel();
    void LoadEnde();

    // What "<wert>" becomes.
    static std::string Replacement(int slot, const std::string& playerName, const std::string& language);

    static void Describe(ClassInfo<GameOver>& c);

private:
    ScreenFader* Fader() const;
};

} // namespace kap
