#pragma once
// The credits' producer line: a reader who named a studio is credited as its producer
// ("Produziert von", in English "Produced by") in the labels "Credits" and "Credits2".

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class CreditsName : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;

    // Like CompanyName, it stands after the credit labels so that it runs after their texts
    // are set.
    void Start() override;

    static void Describe(ClassInfo<CreditsName>& c);
};

} // namespace kap
