#pragma once
// The keep-alive rule the two keep-alive behaviours share.

#include "engine/platform/Log.h"
#include "engine/scene/Engine.h"

namespace kap {

// When `survivor` names a live instance of the same engine, removes `self` from its object and
// returns false; otherwise makes `self` the survivor and keeps its object across screen loads.
// The stepping-aside copy is also switched off: it stays with its screen, but a second music
// would otherwise play beside the kept one, and lookups by name must reach the survivor.
template <class T> bool KeepAliveOrStepAside(T& self, Ref<T>& survivor) {
    Engine& engine = self.GetEngine();
    if (T* other = survivor.Get(); other && other != &self && &other->GetEngine() == &engine) {
        LogDebug("\"" + self.GetObject().Path() + "\": \"" + other->GetObject().Path() +
                 "\" is already kept; this copy stays with its screen");
        engine.DestroyComponent(&self);
        self.GetObject().SetActive(false);
        return false;
    }
    survivor = &self;
    engine.DontDestroyOnLoad(self.GetObject());
    return true;
}

} // namespace kap
