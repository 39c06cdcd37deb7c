#pragma once
// Another sound switch button, the same as Ton with the operation TonUmschalten.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class TonAnAus : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;

    void Start() override;
    void TonUmschalten();

    static void Describe(ClassInfo<TonAnAus>& c);
};

} // namespace kap
