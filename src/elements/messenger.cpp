/*
 * Offers a messenger entry's template two calls by name, one to play the entry's sound and one to
 * destroy the entry.
 */
#include "elements/messenger.h"

#include "elements/ElementParts.h"
#include "engine/scene/Engine.h"

namespace kap {

void messenger::PlayMyAudio() { PlayElementSound(GetObject(), ElementLabel(*this, "messenger")); }

void messenger::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void messenger::Describe(ClassInfo<messenger>& c) { c.op("PlayMyAudio", &messenger::PlayMyAudio).op("RemoveMe", &messenger::RemoveMe); }

} // namespace kap
