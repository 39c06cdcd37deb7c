#pragma once
// The fireworks "Feuerwerk": from its first activation it keeps launching one of its four
// effects at a random place, each switched off again after a random time, until Beenden.
// Beenden removes the behaviour 0.1 seconds later, which ends the launching and the pending
// switch-offs (they are this behaviour's sequences).

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

#include <vector>

namespace kap {

class Feuerwerk : public Behaviour {
public:
    // Four particle effects.
    std::vector<Ref<Object>> Feuerwerke;
    float MiniMumDelay = 0.5f;
    float MaxiMumDelay = 1.5f;

    void Start() override;
    void StartFeuerwerke();
    void Beenden();
    Sequence StarteMeinFeuerwerk();

    static void Describe(ClassInfo<Feuerwerk>& c);

private:
    float RandomDelay();
    Sequence SwitchOff(Ref<Object> effect, float delay);
    Sequence RemoveAfter(float delay);

    bool removed_ = false;
};

} // namespace kap
