/*
 * Gives the quote's template two operations to call by name: playing the element's sound and
 * destroying the element.
 */
#include "elements/zitat.h"

#include "elements/ElementParts.h"
#include "engine/scene/Engine.h"

namespace kap {

void zitat::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "zitat")); }

void zitat::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void zitat::Describe(ClassInfo<zitat>& c) { c.op("PlayMyAudio", &zitat::PlayMyAudio).op("RemoveMe", &zitat::RemoveMe); }

} // namespace kap
