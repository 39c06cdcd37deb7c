#pragma once
// Before the first frame: hides the first two buttons of myButtons; Aktivieren shows them again.

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"

#include <vector>

namespace kap {

class Button;

class SwitchOffButtons : public Behaviour {
public:
    std::vector<Ref<Button>> myButtons;
    void Start() override;
    void Aktivieren();
    static void Describe(ClassInfo<SwitchOffButtons>& c);
};

} // namespace kap
