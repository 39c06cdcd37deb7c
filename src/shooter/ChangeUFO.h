#pragma once
// The ship's themed picture, read from the choices string: Ananas with "ananas", else Pizza with
// "pizza", else the picture stays; then the ship turns white. Runs before the first frame and on
// every match start without a reader's picture. "ananas" wins when both are chosen.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class ChangeUFO : public Behaviour {
public:
    SpriteRef Ananas;
    SpriteRef Pizza;
    Ref<GameSystem> myGameSystem;

    void Start() override;
    void ResetUfo();

    static void Describe(ClassInfo<ChangeUFO>& c);
};

} // namespace kap
