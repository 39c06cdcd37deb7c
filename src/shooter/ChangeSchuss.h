#pragma once
// One shot position on the moon's rim: a button with an image. It fires a defence shot at the
// ship when the reader taps it (defence mode) or when the ship's automatic fire picks it (about
// a second later), and then pauses: see-through and deaf for 1 to 1 + biszeit seconds. In
// defence mode it is ready again afterwards, shown yellow; in attack mode it turns white and
// stays deaf.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

namespace kap {

class GameSystem;

class ChangeSchuss : public Behaviour {
public:
    SpriteRef Ananasscheibe;
    SpriteRef Salamischeibe;
    // The defence shot's template, for the tutorial shot.
    Ref<Object> PlayerShot;
    Ref<GameSystem> myGameSystem;
    // Parent of the tutorial shot.
    Ref<Object> Canvas;
    // Where the reader's shot starts (the rim table of the ship may lift it onto the rim).
    int PositionX = 0;
    int PositionY = 0;
    bool verteidigung = false;
    float biszeit = 1;

    void Start() override;

    Sequence GenerateSchuss();
    void SpielerSchiesst();
    void SchiesseTutorial();
    void BlockButton(Object* TargetButton);
    void Entfernen();

    static void Describe(ClassInfo<ChangeSchuss>& c);

private:
    Sequence Pause(Ref<Object> button);
};

} // namespace kap
