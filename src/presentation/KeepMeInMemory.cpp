/*
 * Claims the survivor reference on waking through the shared keep-alive rule; once RemoveMe has
 * destroyed the kept object, the next instance to wake can take its place.
 */
#include "presentation/KeepMeInMemory.h"

#include "engine/scene/Engine.h"
#include "presentation/KeepAlive.h"

namespace kap {

Ref<KeepMeInMemory> KeepMeInMemory::i;

void KeepMeInMemory::Awake() { KeepAliveOrStepAside(*this, i); }

void KeepMeInMemory::RemoveMe() { GetEngine().Destroy(&GetObject()); }

void KeepMeInMemory::Describe(ClassInfo<KeepMeInMemory>& c) { c.op("RemoveMe", &KeepMeInMemory::RemoveMe); }

} // namespace kap
