#pragma once
// A sound switch button: before the first frame it becomes the game state's sound switch and
// shows the current state; a tap switches the sound.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class Ton : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;

    void Start() override;
    void SwitchSound();

    // The start both sound switch buttons share: the button on `self` becomes the switch.
    static void PrepareSwitch(Behaviour& self, Ref<GameSystem>& gameSystem);

    static void Describe(ClassInfo<Ton>& c);
};

} // namespace kap
