#pragma once
// The clean start: every settings key goes, and the tree picture kept directly in the data
// folder. The next first-start check treats the program as started for the first time.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class ClearApp : public Behaviour {
public:
    void Reset();

    static void Describe(ClassInfo<ClearApp>& c);
};

} // namespace kap
