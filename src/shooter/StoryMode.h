#pragma once
// The story strip of the shooter: with "story" chosen it shows the reader's own story (the
// settings key "story" + slot, written by the gap text); otherwise it is emptied and slides
// away with its own state "StoryMover_HochGeld". Once, before the first frame.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

namespace kap {

class GameSystem;
class Text;

class StoryMode : public Behaviour {
public:
    Ref<Text> Storytext;
    Ref<GameSystem> myGameSystem;

    void Start() override;

    static void Describe(ClassInfo<StoryMode>& c);
};

} // namespace kap
