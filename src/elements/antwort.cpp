/*
 * Gives the template two operations on the element's own object, starting its sound and destroying
 * it, with no state between them.
 */
#include "elements/antwort.h"

#include "elements/ElementParts.h"
#include "engine/scene/Engine.h"

namespace kap {

void antwort::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "antwort")); }

void antwort::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void antwort::Describe(ClassInfo<antwort>& c) {
    c.op("PlayMyAudio", &antwort::PlayMyAudio).op("RemoveMe", &antwort::RemoveMe);
}

} // namespace kap
