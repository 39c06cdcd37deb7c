#pragma once
// The exit of the prologue screen: fades out the background music and chooses where the reader
// goes next (a new game starts with the first chapter, otherwise the main menu), through the
// fader.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class HoleBGMusik : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;
    // The object that carries the fader ("FadeScreen" when not set).
    Ref<Object> myFader;

    void Awake() override;
    // Starts the fade-out of the surviving music object "Musik", when there is one.
    void BlendeAus();
    void GehezuLevel();

    static void Describe(ClassInfo<HoleBGMusik>& c);
};

} // namespace kap
