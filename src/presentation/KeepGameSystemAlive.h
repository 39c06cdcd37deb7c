#pragma once
// Hands the story screen's scrolling content "Content" to the surviving game-state object when
// that has none (or only the destroyed one of an earlier screen).

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class KeepGameSystemAlive : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;
    Ref<Object> textContent;

    void Start() override;

    static void Describe(ClassInfo<KeepGameSystemAlive>& c);
};

} // namespace kap
