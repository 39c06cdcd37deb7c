#pragma once
// A button of the tree screen that goes away: ShutDown hides it 3 seconds later (after its
// animation has played), MoveMe puts it out of sight at once.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

namespace kap {

class Animation;

class GrowUpButton : public Behaviour {
public:
    Ref<Animation> MyShutDownAnimator;

    // Starts the sequence "DoIt".
    void ShutDown();
    // Local position (0, 2000, 0).
    void MoveMe();
    // Waits 3 seconds, switches MyShutDownAnimator off and deactivates the object.
    Sequence DoIt();

    static void Describe(ClassInfo<GrowUpButton>& c);
};

} // namespace kap
