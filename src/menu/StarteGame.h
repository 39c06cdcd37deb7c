#pragma once
// The game button: plays the game the active slot designed (the tree game when the keyword
// "baum" is held, the space shooter otherwise).

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class StarteGame : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;
    // The object carrying the screen fader, "FadeScreen".
    Ref<Object> myFaderscript;

    void Start() override;
    void Starte();

    static void Describe(ClassInfo<StarteGame>& c);
};

} // namespace kap
