#pragma once
// The chapter title "Kapitel-Titel": only its sound is played here; the interpreter sets the
// title text and plays its animations.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class kapiteltitel : public Behaviour {
public:
    void PlayMyAudio();

    static void Describe(ClassInfo<kapiteltitel>& c);
};

} // namespace kap
