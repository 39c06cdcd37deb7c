#pragma once
// Keeps the game-state object "GameSystem" alive across screen loads. The first instance made
// survives; an instance made while a survivor lives loses this behaviour (only the behaviour),
// so its object stays in its own screen and goes with it at the next load. Lookups by name
// search the kept objects first, so "GameSystem" always reaches the survivor.
//
// The behaviour must sit on a root object: a kept object takes its whole root tree along.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class KeepMeInMemory : public Behaviour {
public:
    // The surviving instance; reads as null once it has been destroyed.
    static Ref<KeepMeInMemory> i;

    void Awake() override;
    void RemoveMe();

    static void Describe(ClassInfo<KeepMeInMemory>& c);
};

} // namespace kap
