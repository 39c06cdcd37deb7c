#pragma once
// The first-start check on the start screen: the very first start goes straight into the
// prologue with slot 1, whose button then reads "Weiterspielen".

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class CheckSpielstandAufNeustart : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;

    void Start() override;

    static void Describe(ClassInfo<CheckSpielstandAufNeustart>& c);
};

} // namespace kap
