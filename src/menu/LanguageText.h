#pragma once
// Shows the text of the current language in the object's text label (its own, or else the
// first one among its children), before the first frame.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <string>

namespace kap {

class GameSystem;

class LanguageText : public Behaviour {
public:
    std::string EN, DE;
    Ref<GameSystem> myGameSystem;

    void Start() override;

    static void Describe(ClassInfo<LanguageText>& c);
};

} // namespace kap
