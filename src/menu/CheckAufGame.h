#pragma once
// Shows the game button once the active slot has designed a game, with the picture of that
// game (the tree or the ship); hides it otherwise.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class CheckAufGame : public Behaviour {
public:
    Ref<Object> myGameButton;
    SpriteRef myTree, myUfo;

    void Start() override;

    static void Describe(ClassInfo<CheckAufGame>& c);
};

} // namespace kap
