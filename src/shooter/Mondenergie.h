#pragma once
// The moon's energy bar "Mondenergie": an image whose fill amount (0 to 1) is the moon's energy.
// Each hit takes MondEnergieAbzug (0.05, or 0.025 with "angriff"); the bar turns redder as it
// empties. At zero the moon is destroyed: the match ends (a win in attack mode), and for the
// 3 s of the moon's rebuild further hits change nothing. The rebuild does not refill the bar;
// MondNeu (the start button) does.
//
// In 32-bit floats 0.05 empties the bar on the 20th hit and 0.025 on the 41st (after 40 hits
// about 0.0000004 is left).

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "engine/tasks/Sequence.h"

namespace kap {

class GameSystem;

class Mondenergie : public Behaviour {
public:
    float MondEnergieAbzug = 0.05f;
    ClipRef FX_Explosion;
    Ref<GameSystem> myGameSystem;
    bool MondHitted = false;

    void Start() override;

    void MondHit();
    void MondNeu();

    // The bar's fill amount.
    float Energy() const;

    static void Describe(ClassInfo<Mondenergie>& c);

private:
    Sequence MoonRebuild();
    void SetFill(float amount);
    float AbzugFromChoices() const;
};

} // namespace kap
