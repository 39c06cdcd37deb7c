#pragma once
// Prepares the template of the defence shot once, before the first frame: Toast with "ananas",
// else Pizzastueck with "pizza", else mySonne when "sterne" was chosen and myStern otherwise; local
// scale 1. The template then switches itself off and sets BinFertig.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class ChangeSpielerProjektil : public Behaviour {
public:
    SpriteRef Toast;
    SpriteRef Pizzastueck;
    SpriteRef mySonne;
    SpriteRef myStern;
    Ref<GameSystem> myGameSystem;
    bool BinFertig = false;

    void Start() override;

    static void Describe(ClassInfo<ChangeSpielerProjektil>& c);
};

} // namespace kap
