#pragma once
// Shows the picture of the current language in the object's image, before the first frame.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;

class LanguageImage : public Behaviour {
public:
    SpriteRef EN, DE;
    Ref<GameSystem> myGameSystem;

    void Start() override;

    static void Describe(ClassInfo<LanguageImage>& c);
};

} // namespace kap
