#pragma once
// The quote ("zitat" lines).

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class zitat : public Behaviour {
public:
    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<zitat>& c);
};

} // namespace kap
