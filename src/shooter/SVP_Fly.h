#pragma once
// The power-up token ("SVP_Normal(Clone)") that the rocket drops in money mode. Tapped, it shows
// one of the game's own adverts on the banner "Banner" (once per token); the scene's control
// that closes the advert grants the bonus. Every token vanishes 8 s after it appeared, tapped or
// not: its "SVP_Aus" state ends with SVP_Weg.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

namespace kap {

class GameSystem;

class SVP_Fly : public Behaviour {
public:
    SpriteRef Ananas;
    SpriteRef Pizza;
    SpriteRef Normal;
    // The object that shows the token's picture (a sprite renderer or an image); the token itself
    // when not set.
    Ref<Object> mySprite;
    Ref<GameSystem> myGameSystem;
    bool VorlixPowering = false;

    void Start() override;

    void SVP_Machen();
    void SVP_Weg();

    static void Describe(ClassInfo<SVP_Fly>& c);

private:
    Sequence Vanish();
};

} // namespace kap
