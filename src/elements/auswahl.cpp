/*
 * Gives the template two independent operations on its own object: starting its sound and
 * destroying the object.
 */
#include "elements/auswahl.h"

#include "elements/ElementParts.h"
#include "engine/scene/Engine.h"

namespace kap {

void auswahl::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "auswahl")); }

void auswahl::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void auswahl::Describe(ClassInfo<auswahl>& c) {
    c.op("PlayMyAudio", &auswahl::PlayMyAudio).op("RemoveMe", &auswahl::RemoveMe);
}

} // namespace kap
