#pragma once
// The enabled instances of one component class on an engine, kept by the class's OnEnable and
// OnDisable: "is there any camera?" or "any sprite?" is then answered without a walk over every
// object (a long story column has thousands). Entries are checked again when read, so one that
// went away without its OnDisable (destroyed with its object) only costs a look.

#include "engine/scene/Behaviour.h"
#include "engine/scene/Engine.h"

#include <algorithm>
#include <vector>

namespace kap {

template <class T> class EnabledSet : public EngineExtension {
public:
    explicit EnabledSet(Engine&) {}

    void Add(T& component) {
        if (std::none_of(live_.begin(), live_.end(), [&](const Ref<T>& r) { return r.Get() == &component; }))
            live_.emplace_back(&component);
    }
    void Remove(T& component) {
        std::erase_if(live_, [&](const Ref<T>& r) { return !r || r.Get() == &component; });
    }
    // Whether an instance is active and enabled now.
    bool Any() {
        std::erase_if(live_, [](const Ref<T>& r) { return !r; });
        return std::any_of(live_.begin(), live_.end(), [](const Ref<T>& r) { return r->IsActiveAndEnabled(); });
    }

    // Whether an engine has an active and enabled T; false when none was ever enabled on it.
    static bool AnyOn(const Engine& engine) {
        auto* set = engine.TryGet<EnabledSet<T>>();
        return set && set->Any();
    }

private:
    std::vector<Ref<T>> live_;
};

} // namespace kap
