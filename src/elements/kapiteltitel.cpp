/*
 * Plays the title object's sound on request and registers that call under its name.
 */
#include "elements/kapiteltitel.h"

#include "elements/ElementParts.h"

namespace kap {

void kapiteltitel::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "kapiteltitel")); }

void kapiteltitel::Describe(ClassInfo<kapiteltitel>& c) { c.op("PlayMyAudio", &kapiteltitel::PlayMyAudio); }

} // namespace kap
