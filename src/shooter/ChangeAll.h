#pragma once
// The toaster switch: when the settings store holds the text "Toaster" under the key "Toaster",
// the object's picture becomes Toaster (once, before the first frame).

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class ChangeAll : public Behaviour {
public:
    SpriteRef Toaster;

    void Start() override;

    static void Describe(ClassInfo<ChangeAll>& c);
};

} // namespace kap
