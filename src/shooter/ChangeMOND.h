#pragma once
// The moon's look in the theme: plays "Mondbewegung_Ananas" with "ananas", else
// "Mondbewegung_Pizza" with "pizza", else "Mondbewegung_Standard" on the scene object "Mond",
// once before the first frame. The states choose the moon's face and how it moves.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class ChangeMOND : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;

    void Start() override;

    static void Describe(ClassInfo<ChangeMOND>& c);
};

} // namespace kap
