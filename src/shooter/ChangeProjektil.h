#pragma once
// Prepares the template of the ship's projectile once, before the first frame: the theme's
// picture (Ananasscheibe with "ananas"; Salamischeibe and local scale 1.75 with "pizza"), then
// the reader's drawing myUfoName from the user folder at 15 pixels per unit and local scale 0.5
// when there is one. The template then switches itself off and sets BinFertig; copies carry the
// flag and keep the template's look.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace kap {

class GameSystem;

class ChangeProjektil : public Behaviour {
public:
    SpriteRef Ananasscheibe;
    SpriteRef Salamischeibe;
    Ref<GameSystem> myGameSystem;
    std::string myUfoName = "projektil.png";
    SpriteRef mySprite;
    std::string targetFolder;
    bool BinFertig = false;

    void Awake() override;
    void Start() override;

    static void Describe(ClassInfo<ChangeProjektil>& c);
};

} // namespace kap
