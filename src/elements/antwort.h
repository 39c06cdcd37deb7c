#pragma once
// The answer element (template "UI/antwort"): a line of Typ "antwort" and the echo of a chosen
// answer. The interpreter fills its text; the element only plays its sound and removes itself,
// both called by its template.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class antwort : public Behaviour {
public:
    // Enables the sound source so that its clip plays (the sound switch is not checked).
    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<antwort>& c);
};

} // namespace kap
