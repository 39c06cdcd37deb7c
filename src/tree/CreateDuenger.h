#pragma once
// The fertiliser rain of the tree game, on the scene object "Duenger-Regen": its button drops
// one rain (a copy of myDuenger, named "Duenger(Clone)"); the rain's last piece to land asks the
// tree's clock for one boost.

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

namespace kap {

class Button;

class CreateDuenger : public Behaviour {
public:
    // The object carrying the tree's MammutTimer.
    Ref<Object> Phase;
    // One rain; its pieces fall under 2D physics.
    TemplateRef myDuenger;
    // The button that starts a rain. Its own press is expected to switch it off; it is switched
    // on again 2 seconds after the rain began.
    Ref<Button> myDuengerButton;

    void MacheDuenger();
    void VerwendeDuenger();
    Sequence ButtonZurueck();

    static void Describe(ClassInfo<CreateDuenger>& c);
};

} // namespace kap
