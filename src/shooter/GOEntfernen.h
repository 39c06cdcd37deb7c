#pragma once
// A remover for any object: Entfernen destroys it 0.25 s later, Verstecken switches it off at
// once.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GOEntfernen : public Behaviour {
public:
    void Entfernen();
    void Verstecken();

    static void Describe(ClassInfo<GOEntfernen>& c);
};

} // namespace kap
