#pragma once
// Keeps the background music object "Musik" alive across screen loads, like KeepMeInMemory
// with its own survivor, and fades the music out: every 0.25 seconds its sound source's volume
// drops by 0.05, and once it reaches 0 the music object is destroyed (20 steps, 5 seconds from
// full volume). A volume within 0.0001 of 0 counts as 0, so that float rounding adds no step.
// Starting the fade twice runs two fades side by side.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

namespace kap {

class KeepMeInMemoryMUSIK : public Behaviour {
public:
    static Ref<KeepMeInMemoryMUSIK> i;

    void Awake() override;
    void RemoveMe();
    void FadeMusic();
    Sequence FadeMusicOut();

    static void Describe(ClassInfo<KeepMeInMemoryMUSIK>& c);
};

} // namespace kap
