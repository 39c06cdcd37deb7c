#pragma once
// The name field: stores the name the reader types as the player name of the current save slot
// ("SPIELERNAME" + slot). It does not continue the story itself; its template does.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class texteingabe : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;

    void Start() override;

    void SaveName();
    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<texteingabe>& c);
};

} // namespace kap
