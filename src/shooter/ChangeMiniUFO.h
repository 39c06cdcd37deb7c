#pragma once
// A small ship image (the life icons) in the theme: Ananas with "ananas", else Pizza with
// "pizza", else unchanged; once, before the first frame.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class ChangeMiniUFO : public Behaviour {
public:
    SpriteRef Ananas;
    SpriteRef Pizza;
    Ref<GameSystem> myGameSystem;

    void Start() override;

    static void Describe(ClassInfo<ChangeMiniUFO>& c);
};

} // namespace kap
