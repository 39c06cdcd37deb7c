#pragma once
// A messenger entry ("messenger" lines). The interpreter places it but does not activate it: the
// template decides how it is shown and when the story goes on.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class messenger : public Behaviour {
public:
    void PlayMyAudio();
    void RemoveMe();

    static void Describe(ClassInfo<messenger>& c);
};

} // namespace kap
