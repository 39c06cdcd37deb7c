#pragma once
// The return button of the mini-games: back into the story after the prototype game (the
// story resumes at line 249 of "Kapitel05"), otherwise to the main menu.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class ZurueckZumSpiel : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;
    // The object carrying the screen fader, "FadeScreen".
    Ref<Object> myFadeScreen;

    void Start() override;
    void ZurueckInsMenu();

    static void Describe(ClassInfo<ZurueckZumSpiel>& c);
};

} // namespace kap
