#pragma once
// The credits' studio logo and muse. A reader who named a studio sees the name in place of the
// logo; a reader who named a muse gets the muse's picture as the logo (silent, a little larger)
// and a "Muse" line in the credits. The lines go to the labels "Credits" (roles) and "Credits2"
// (names), one line each.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;
class Text;

class CompanyName : public Behaviour {
public:
    Ref<GameSystem> myGameSystem;
    // The logo picture with its sound source.
    Ref<Object> StudioLogo;
    // Shows the reader's studio name.
    Ref<Text> OtherText;
    SpriteRef MentorLogo;

    // Runs after the credit labels have their authored texts (it stands after them on the
    // screen), so its lines are not replaced again.
    void Start() override;

    static void Describe(ClassInfo<CompanyName>& c);
};

} // namespace kap
