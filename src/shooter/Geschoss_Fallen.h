#pragma once
// The defence shot ("Spielergeschoss(Clone)") that a shot position on the moon's rim fires: it
// falls by Richtung each match step and ends on "Ufo" (the ship takes the damage itself) or on
// the lower border "Plane_U".

#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/ResourceRefs.h"
#include "engine/scene/Behaviour.h"
#include "shooter/MatchClock.h"

namespace kap {

class Spieler;

class Geschoss_Fallen : public Behaviour, public MatchStepper {
public:
    Vec3 myPos;
    // Vertical step per match step; the ship sets -5 with "angriff", the tutorial shot -3.
    float Richtung = -4;
    Ref<Spieler> meinSpieler;
    ClipRef fxShot;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void MatchStep() override;
    void OnTriggerEnter2D(Object& other) override;

    static void Describe(ClassInfo<Geschoss_Fallen>& c);

private:
    bool spent_ = false;
};

} // namespace kap
