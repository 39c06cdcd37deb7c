#pragma once
// The choice-dependent text (Typ "auswahl" and "auswahlinvertiert"). The interpreter fills its
// text from the held keywords; the element only plays its sound and removes itself, both called
// by its template.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class auswahl : public Behaviour {
public:
    // Enables the sound source so that its clip plays (the sound switch is not checked).
    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<auswahl>& c);
};

} // namespace kap
