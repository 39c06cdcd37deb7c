#pragma once
// Before the first frame: shows ErstesObjekt, the page a screen starts with.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class Starte_Seite : public Behaviour {
public:
    Ref<Object> ErstesObjekt;
    void Start() override;
    static void Describe(ClassInfo<Starte_Seite>& c);
};

} // namespace kap
